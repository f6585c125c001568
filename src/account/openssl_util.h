// Owning pointers for the OpenSSL objects this module uses, the secp256k1
// group, and the text of OpenSSL's last error.

#ifndef MMO_ACCOUNT_OPENSSL_UTIL_H_
#define MMO_ACCOUNT_OPENSSL_UTIL_H_

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>

#include <memory>
#include <string_view>

#include "util/status.h"

namespace mmo::account {

template <auto Free>
struct OpenSslDeleter {
  template <typename T>
  void operator()(T* p) const {
    Free(p);
  }
};

using BignumPtr = std::unique_ptr<BIGNUM, OpenSslDeleter<BN_free>>;
// For private scalars: wiped when freed.
using SecretBignumPtr = std::unique_ptr<BIGNUM, OpenSslDeleter<BN_clear_free>>;
using BnCtxPtr = std::unique_ptr<BN_CTX, OpenSslDeleter<BN_CTX_free>>;
using EcGroupPtr = std::unique_ptr<EC_GROUP, OpenSslDeleter<EC_GROUP_free>>;
using EcPointPtr = std::unique_ptr<EC_POINT, OpenSslDeleter<EC_POINT_free>>;
using EvpPkeyPtr = std::unique_ptr<EVP_PKEY, OpenSslDeleter<EVP_PKEY_free>>;
using EcdsaSigPtr = std::unique_ptr<ECDSA_SIG, OpenSslDeleter<ECDSA_SIG_free>>;
using EvpPkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, OpenSslDeleter<EVP_PKEY_CTX_free>>;

// A new secp256k1 group; null when OpenSSL cannot allocate.
EcGroupPtr NewSecp256k1Group();

// IOError "<what>: <OpenSSL's reason>", emptying OpenSSL's error queue.
Status OpenSslError(std::string_view what);

}  // namespace mmo::account

#endif  // MMO_ACCOUNT_OPENSSL_UTIL_H_
