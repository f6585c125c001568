/*
 * Wraps OpenSSL's PKCS5_PBKDF2_HMAC for both digests through one helper that takes the EVP_MD.
 */
#include "account/pbkdf2.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>

namespace mmo::account {

namespace {

bool Pbkdf2(const EVP_MD* md, std::string_view password, std::string_view salt, int iterations,
            std::span<uint8_t> out) {
  // OpenSSL takes every length as int, so any length over INT_MAX is refused before the casts
  // instead of being truncated by them.
  bool fits = password.size() <= INT_MAX && salt.size() <= INT_MAX && out.size() <= INT_MAX;
  bool ok = fits && PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                                      reinterpret_cast<const unsigned char*>(salt.data()),
                                      static_cast<int>(salt.size()), iterations, md,
                                      static_cast<int>(out.size()), out.data()) == 1;
  // A failed or refused call leaves `out` all zero, so partial output never survives; the empty
  // check skips cleansing a buffer that may have no data pointer.
  if (!ok && !out.empty()) OPENSSL_cleanse(out.data(), out.size());
  return ok;
}

}  // namespace

bool Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                    std::span<uint8_t> out) {
  return Pbkdf2(EVP_sha1(), password, salt, iterations, out);
}

bool Pbkdf2HmacSha256(std::string_view password, std::string_view salt, int iterations,
                      std::span<uint8_t> out) {
  return Pbkdf2(EVP_sha256(), password, salt, iterations, out);
}

}  // namespace mmo::account
