// PBKDF2 (PKCS #5, RFC 8018) with HMAC-SHA-1 or HMAC-SHA-256, computed by
// OpenSSL. Each function fills all of `out` and returns false only when
// OpenSSL fails (it cannot allocate) or an input is longer than OpenSSL
// accepts (2^31 - 1 bytes); `out` is then zero.

#ifndef MMO_ACCOUNT_PBKDF2_H_
#define MMO_ACCOUNT_PBKDF2_H_

#include <cstdint>
#include <span>
#include <string_view>

namespace mmo::account {

// REQUIRES: iterations >= 1.
[[nodiscard]] bool Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                                  std::span<uint8_t> out);

// REQUIRES: iterations >= 1.
[[nodiscard]] bool Pbkdf2HmacSha256(std::string_view password, std::string_view salt,
                                    int iterations, std::span<uint8_t> out);

}  // namespace mmo::account

#endif  // MMO_ACCOUNT_PBKDF2_H_
