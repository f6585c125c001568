/*
 * Runs both PBKDF2 variants, HMAC-SHA-1 and HMAC-SHA-256, against a table of known vectors and
 * compares the hex of each output. Each vector picks the hash, the password, the salt, the
 * iteration count and the output size. The function fills the span it is given and reports success
 * as a bool.
 */
#include "account/pbkdf2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/test_util.h"

namespace mmo::account {
namespace {

using testing::Hex;

// One test vector; `sha256` selects Pbkdf2HmacSha256 over Pbkdf2HmacSha1.
struct Vector {
  const char* source;
  bool sha256;
  std::string password;
  std::string salt;
  int iterations;
  size_t size;
  const char* expected_hex;
};

// RFC 6070 (HMAC-SHA-1) and RFC 7914 section 11 (HMAC-SHA-256).
const std::vector<Vector>& PublishedVectors() {
  // Outputs of 25 and 16 bytes end partway through a 20-byte SHA-1 block, and 64 bytes take two
  // SHA-256 blocks. The 9- and 5-byte strings are built with explicit lengths, so their embedded
  // zero bytes reach the function.
  static const std::vector<Vector> kVectors = {
      {"RFC 6070 #1", false, "password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
      {"RFC 6070 #2", false, "password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
      {"RFC 6070 #3", false, "password", "salt", 4096, 20,
       "4b007901b765489abead49d926f721d065a429c1"},
      {"RFC 6070 #5", false, "passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt",
       4096, 25, "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {"RFC 6070 #6", false, std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16,
       "56fa6aa75548099dcc37d7f03425e0c3"},
      {"RFC 7914 #1", true, "passwd", "salt", 1, 64,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
       "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
      {"RFC 7914 #2", true, "Password", "NaCl", 80000, 64,
       "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
       "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
  };
  return kVectors;
}

TEST(Pbkdf2Test, PublishedVectors) {
  for (const Vector& v : PublishedVectors()) {
    SCOPED_TRACE(v.source);
    std::string out(v.size, '\0');
    // Views the string's own bytes as the output span, so the result lands in `out` directly.
    std::span<uint8_t> span(reinterpret_cast<uint8_t*>(out.data()), out.size());
    bool ok = v.sha256 ? Pbkdf2HmacSha256(v.password, v.salt, v.iterations, span)
                       : Pbkdf2HmacSha1(v.password, v.salt, v.iterations, span);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Hex(out), v.expected_hex);
  }
}

}  // namespace
}  // namespace mmo::account
