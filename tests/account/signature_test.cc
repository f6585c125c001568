/*
 * Checks the signing side of login proofs: EncodeProof packs a signature's r and s into a fixed
 * 64-byte proof, and SignDigest signs a 32-byte digest with a key pair. Each proof is different,
 * so signatures are checked by verifying them with VerifyLoginProof against the compressed public
 * key. BIGNUM values come from OpenSSL and are owned by BnPtr, which releases them with BN_free.
 */
#include "account/signature.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/key_pair.h"
#include "account/test_util.h"
#include "account/verify.h"

namespace mmo::account {
namespace {

using testing::Hex;
using testing::Unhex;

using BnPtr = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

// Parses hex, a leading minus sign included, into a BIGNUM that the returned pointer owns.
BnPtr FromHex(const char* hex) {
  BIGNUM* bn = nullptr;
  BN_hex2bn(&bn, hex);
  return BnPtr(bn, &BN_free);
}

TEST(EncodeProofTest, PadsEachHalfTo32Bytes) {
  struct Case {
    const char* r_hex;
    const char* s_hex;
    const char* expected_hex;
  };
  const std::string max32(64, 'f');
  // Each half is big-endian and padded with zeros on the left to 32 bytes. For example, r = 1
  // becomes 31 zero bytes and then 01, and a 31-byte r of all ff bytes gains one leading zero
  // byte.
  const std::vector<Case> cases = {
      {"1", "2",
       "0000000000000000000000000000000000000000000000000000000000000001"
       "0000000000000000000000000000000000000000000000000000000000000002"},
      {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff", max32.c_str(),
       "00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
       "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"},
      {max32.c_str(), "1234",
       "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
       "0000000000000000000000000000000000000000000000000000000000001234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected_hex);
    std::string proof;
    ASSERT_TRUE(EncodeProof(FromHex(c.r_hex).get(), FromHex(c.s_hex).get(), &proof).ok());
    EXPECT_EQ(Hex(proof), c.expected_hex);
  }
}

// A 33-byte value in either half, or a negative r, is refused, and the output string keeps its old
// contents.
TEST(EncodeProofTest, RefusesValuesThatDoNotFit) {
  BnPtr fits = FromHex("1");
  BnPtr too_long = FromHex("1ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff");
  BnPtr negative = FromHex("-1");
  std::string proof = "untouched";
  EXPECT_FALSE(EncodeProof(too_long.get(), fits.get(), &proof).ok());
  EXPECT_FALSE(EncodeProof(fits.get(), too_long.get(), &proof).ok());
  EXPECT_FALSE(EncodeProof(negative.get(), fits.get(), &proof).ok());
  EXPECT_EQ(proof, "untouched");
}

class SignDigestTest : public ::testing::Test {
 protected:
  // Uses the scalar 42 and keeps the compressed key that every proof below is verified against.
  void SetUp() override {
    key_.private_key[31] = 0x2a;  // any valid scalar does; the derivation is tested elsewhere
    ASSERT_TRUE(PublicPointOf(key_.private_key, &key_.public_point).ok());
    public_key_ = CompressPublicPoint(key_.public_point);
  }

  std::string Sign(std::string_view digest) {
    std::string proof;
    Status s = SignDigest(key_, digest, &proof);
    EXPECT_TRUE(s.ok()) << s.ToString();
    return proof;
  }

  KeyPair key_;
  std::string public_key_;
  const std::string digest_ =
      Unhex("6d022cb008cf7f1dc168b2e7b02bb6483afbc275169bdda95e695e58784f8483");
};

TEST_F(SignDigestTest, FreshNonceEachTimeAndBothVerify) {
  std::string first = Sign(digest_);
  std::string second = Sign(digest_);
  ASSERT_EQ(first.size(), kProofSize);
  ASSERT_EQ(second.size(), kProofSize);
  EXPECT_NE(first, second);
  EXPECT_TRUE(VerifyLoginProof(public_key_, digest_, first));
  EXPECT_TRUE(VerifyLoginProof(public_key_, digest_, second));
}

// The digest is signed as its raw 256 bits: a digest whose top bits are zero
// or set must verify as itself and not as any other digest.
TEST_F(SignDigestTest, DigestIsSignedAsItsRawBits) {
  // Uses digests of all zeros, all ones and a single low bit. Flipping the top bit of each must
  // break verification, so no leading bits are dropped or reduced away.
  for (const std::string& digest :
       {std::string(32, '\0'), std::string(32, '\xff'), std::string(31, '\0') + "\x01"}) {
    SCOPED_TRACE(Hex(digest));
    std::string proof = Sign(digest);
    EXPECT_TRUE(VerifyLoginProof(public_key_, digest, proof));
    std::string other = digest;
    other[0] = static_cast<char>(other[0] ^ 0x80);
    EXPECT_FALSE(VerifyLoginProof(public_key_, other, proof));
  }
}

// s is used as computed: without low-s normalisation about half of all
// signatures have s above n / 2; 64 in a row below it happen with
// probability 2^-64.
TEST_F(SignDigestTest, SIsNotNormalisedToTheLowerHalf) {
  // This is n / 2 rounded down. Each proof's s is read from its last 32 bytes and compared with
  // it.
  BnPtr half_order = FromHex("7fffffffffffffffffffffffffffffff5d576e7357a4501ddfe92f46681b20a0");
  bool seen_high_s = false;
  // Stops at the first high s; if all 64 signatures come out low, s is being normalised.
  for (int i = 0; i < 64 && !seen_high_s; ++i) {
    std::string proof = Sign(digest_);
    BnPtr s(BN_bin2bn(reinterpret_cast<const unsigned char*>(proof.data()) + 32, 32, nullptr),
            &BN_free);
    seen_high_s = BN_cmp(s.get(), half_order.get()) > 0;
  }
  EXPECT_TRUE(seen_high_s);
}

// A 20-byte digest fails with kInvalidArgument instead of being signed.
TEST_F(SignDigestTest, RefusesDigestOfOtherLength) {
  std::string proof;
  EXPECT_EQ(SignDigest(key_, std::string(20, 'x'), &proof).code(), Status::kInvalidArgument);
}

}  // namespace
}  // namespace mmo::account
