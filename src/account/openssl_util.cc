/*
 * Helpers shared by the OpenSSL-based files: a fresh secp256k1 group, and the conversion of
 * OpenSSL's error queue into an IOError.
 */
#include "account/openssl_util.h"

#include <openssl/err.h>
#include <openssl/obj_mac.h>

#include <string>

namespace mmo::account {

EcGroupPtr NewSecp256k1Group() { return EcGroupPtr(EC_GROUP_new_by_curve_name(NID_secp256k1)); }

Status OpenSslError(std::string_view what) {
  // ERR_get_error takes the earliest queued error; the rest are cleared so that a later failure
  // cannot report them.
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  std::string text(what);
  if (code != 0) {
    char reason[256];
    ERR_error_string_n(code, reason, sizeof(reason));
    text += ": ";
    text += reason;
  }
  return Status::IOError(text);
}

}  // namespace mmo::account
