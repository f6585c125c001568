// Helpers of the account tests: hex texts and the reference PBKDF2 straight
// from OpenSSL, to compare the module's results with.

#ifndef MMO_TESTS_ACCOUNT_TEST_UTIL_H_
#define MMO_TESTS_ACCOUNT_TEST_UTIL_H_

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mmo::account::testing {

inline std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

template <size_t N>
std::string Hex(const std::array<uint8_t, N>& bytes) {
  return Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), N));
}

// REQUIRES: `hex` has an even number of hex digits.
inline std::string Unhex(std::string_view hex) {
  auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(nibble(hex[i]) << 4 | nibble(hex[i + 1]));
  }
  return out;
}

template <size_t N>
std::array<uint8_t, N> UnhexArray(std::string_view hex) {
  std::string bytes = Unhex(hex);
  std::array<uint8_t, N> out{};
  for (size_t i = 0; i < N && i < bytes.size(); ++i) out[i] = static_cast<uint8_t>(bytes[i]);
  return out;
}

// PBKDF2-HMAC-SHA-256 by a direct OpenSSL call.
inline std::string ReferencePbkdf2Sha256(std::string_view pass, std::string_view salt, int iter,
                                         size_t size) {
  std::string out(size, '\0');
  PKCS5_PBKDF2_HMAC(pass.data(), static_cast<int>(pass.size()),
                    reinterpret_cast<const unsigned char*>(salt.data()),
                    static_cast<int>(salt.size()), iter, EVP_sha256(), static_cast<int>(size),
                    reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

}  // namespace mmo::account::testing

#endif  // MMO_TESTS_ACCOUNT_TEST_UTIL_H_
