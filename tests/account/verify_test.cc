/*
 * Checks the secp256k1 login-proof verifier and the compressed-key validator against fixed
 * vectors. VerifyLoginProof gets one known good key, digest and 64-byte proof, then copies of that
 * triple with one input altered at a time, each expected to fail. IsValidCompressedKey gets a
 * table of encodings, each marked accepted or rejected.
 */
#include "account/verify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/test_util.h"

namespace mmo::account {
namespace {

using testing::Unhex;

// A signature made by the openssl command-line tool (pkeyutl -sign on a
// secp256k1 key, the digest signed as it is), outside this module.
const std::string kKey =
    Unhex("028c4ae518d24bb3b663a68ddd0cf7b2c93bf3f4320be069c615f658888240704f");
const std::string kDigest =
    Unhex("6d022cb008cf7f1dc168b2e7b02bb6483afbc275169bdda95e695e58784f8483");
// The proof is read as r in its first 32 bytes and s in its last 32, which is how the cases below
// split it with substr(32).
const std::string kProof = Unhex(
    "be02ccd5d19bf44f80020bf85ba25bc9ba0d83e179d0689f40b7409b3a103e10"
    "314aa25c43cc06919ba26c145d2022edcbcaf02e12e3be5a121196a20676e90c");
constexpr char kOrderHex[] = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141";

// Takes its argument by value, so the shared constants stay intact; XOR with 1 flips only the
// lowest bit of the chosen byte, e.g. index 5 lands inside r and index 40 inside s.
std::string Flipped(std::string bytes, size_t index) {
  bytes[index] = static_cast<char>(bytes[index] ^ 1);
  return bytes;
}

TEST(VerifyLoginProofTest, AcceptsSignatureMadeElsewhere) {
  EXPECT_TRUE(VerifyLoginProof(kKey, kDigest, kProof));
}

TEST(VerifyLoginProofTest, RejectsAnyChange) {
  struct Case {
    const char* name;
    std::string key, digest, proof;
  };
  // Thirty-two zero bytes replace r or s whole to build the zero-half cases.
  const std::string zero_half(32, '\0');
  const std::string order = Unhex(kOrderHex);
  // Each case changes one thing from the accepted triple; lengths off by a single byte (a 63- or
  // 65-byte proof, a 31-byte digest) must be rejected too.
  const std::vector<Case> cases = {
      {"r changed", kKey, kDigest, Flipped(kProof, 5)},
      {"s changed", kKey, kDigest, Flipped(kProof, 40)},
      {"digest changed", kKey, Flipped(kDigest, 31), kProof},
      {"other prefix", Flipped(kKey, 0), kDigest, kProof},
      {"other key", Unhex("0279be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798"),
       kDigest, kProof},
      {"r zero", kKey, kDigest, zero_half + kProof.substr(32)},
      {"s zero", kKey, kDigest, kProof.substr(0, 32) + zero_half},
      {"r is n", kKey, kDigest, order + kProof.substr(32)},
      {"short proof", kKey, kDigest, kProof.substr(0, 63)},
      {"long proof", kKey, kDigest, kProof + '\0'},
      {"short digest", kKey, kDigest.substr(0, 31), kProof},
      {"invalid key", kKey.substr(0, 20), kDigest, kProof},
  };
  for (const Case& c : cases) {
    // Names the failing case in the output, since every case shares one assertion.
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(VerifyLoginProof(c.key, c.digest, c.proof));
  }
}

TEST(IsValidCompressedKeyTest, AcceptsOnlyTheMinimalCompressedForm) {
  struct Case {
    const char* name;
    std::string key;
    bool valid;
  };
  // The X part of kKey without its prefix byte, reused under other prefixes.
  const std::string x = kKey.substr(1);
  // p + 1: reduced modulo p it would be the valid X = 1.
  const std::string x_above_p =
      Unhex("fffffffffffffffffffffffffffffffffffffffffffffffffffffffefffffc30");
  // Accepted keys are a 0x02 or 0x03 prefix followed by X; X may be shorter than 32 bytes, as X =
  // 1 in two bytes shows, but the zero-padded form of that same X is rejected, and X must lie on
  // the curve and below p.
  const std::vector<Case> cases = {
      {"even Y", kKey, true},
      {"odd Y", "\x03" + x, true},
      {"X = 1", std::string("\x02\x01", 2), true},
      {"empty", "", false},
      {"prefix alone", "\x02", false},
      {"uncompressed prefix", "\x04" + x, false},
      {"prefix 0", std::string(1, '\0') + x, false},
      {"X = 1 padded to 32 bytes", "\x02" + std::string(31, '\0') + "\x01", false},
      {"34 bytes", kKey + "\x01", false},
      {"X = 5 is not on the curve", std::string("\x02\x05", 2), false},
      {"X not below p", "\x02" + x_above_p, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidCompressedKey(c.key), c.valid);
  }
}

}  // namespace
}  // namespace mmo::account
