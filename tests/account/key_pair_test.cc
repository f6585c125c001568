/*
 * Checks key-pair derivation from a user and password. The private scalar is the first
 * HashGenerator output with one byte changed by Tweaked, PublicPointOf maps a scalar to its point,
 * and CompressPublicPoint turns that point into the key sent at registration. Expected scalars are
 * rebuilt from the reference PBKDF2, so each test retraces the derivation step by step. A scalar
 * outside [1, n - 1] is drawn again from the generator. Compression drops leading zero bytes of X,
 * so some keys are only 32 bytes long.
 */
#include "account/key_pair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/test_util.h"
#include "account/verify.h"

namespace mmo::account {
namespace {

using testing::Hex;
using testing::ReferencePbkdf2Sha256;
using testing::Unhex;
using testing::UnhexArray;

// The group order n as 32 big-endian bytes; a scalar equal to it or above it must be rejected.
constexpr char kOrderHex[] = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141";

// The scalar buffer made from a generator output: the second byte XORed with 0x42.
std::string Tweaked(std::string output) {
  // Applied twice it restores its input, so a test can pick a scalar and work back to the output
  // that yields it.
  output[1] = static_cast<char>(output[1] ^ 0x42);
  return output;
}

// Returns only the compressed key. A failed derivation is reported, but its key is still returned
// for comparison.
std::string Compressed(std::string_view user, std::string_view pass) {
  KeyPair key;
  Status s = DeriveKeyPair(user, pass, &key);
  EXPECT_TRUE(s.ok()) << s.ToString();
  return CompressPublicPoint(key.public_point);
}

TEST(KeyPairTest, KnownAnswer) {
  KeyPair key;
  ASSERT_TRUE(DeriveKeyPair("alice", "secret", &key).ok());
  EXPECT_EQ(Hex(key.private_key),
            Hex(Tweaked(ReferencePbkdf2Sha256("secret", "alice", 50000, 32))));
  EXPECT_EQ(Hex(CompressPublicPoint(key.public_point)),
            "023a8b3ea5122a083fac965e8f4e444f1637f063405da8c3714643ef336ef0d116");
}

// A capitalised user or a trailing space in the password must change the key, so neither text is
// trimmed or case-folded.
TEST(KeyPairTest, KeysDependOnEveryByteOfTheTexts) {
  const std::string alice = Compressed("alice", "secret");
  EXPECT_EQ(Compressed("alice", "secret"), alice);
  EXPECT_NE(Compressed("Alice", "secret"), alice);
  EXPECT_NE(Compressed("bob", "secret"), alice);
  EXPECT_NE(Compressed("alice", "secret "), alice);
}

// Empty texts and non-ASCII user names are used as their UTF-8 bytes and
// give ordinary keys.
TEST(KeyPairTest, UnusualTextsDeriveValidKeys) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "secret"}, {"alice", ""}, {"", ""}, {"Jürgen", "pässwörd"}, {"勇者", "секрет"}};
  std::vector<std::string> keys;
  for (const auto& [user, pass] : cases) {
    SCOPED_TRACE(user + "/" + pass);
    KeyPair key;
    ASSERT_TRUE(DeriveKeyPair(user, pass, &key).ok());
    EXPECT_EQ(Hex(key.private_key), Hex(Tweaked(ReferencePbkdf2Sha256(pass, user, 50000, 32))));
    std::string compressed = CompressPublicPoint(key.public_point);
    EXPECT_TRUE(IsValidCompressedKey(compressed));
    // Each key must differ from every key before it, so none of these inputs collide.
    for (const std::string& other : keys) EXPECT_NE(compressed, other);
    keys.push_back(compressed);
  }
}

// A scalar outside [1, n - 1] is drawn again from the generator's next
// output, which stretches the generator's own previous output: the bytes
// before the XOR, not the rejected scalar.
TEST(KeyPairTest, RejectedScalarIsDrawnAgainFromTheUntweakedOutput) {
  const std::string order = Unhex(kOrderHex);
  std::string order_minus_one = order;
  // Decrementing the last byte gives n - 1 because that byte of n is not zero, so no borrow is
  // needed.
  order_minus_one.back() = static_cast<char>(order_minus_one.back() - 1);
  std::string one(32, '\0');
  one.back() = 1;
  struct Case {
    const char* name;
    std::string scalar;  // the scalar buffer the first output turns into
    bool accepted;
  };
  // Three rejected scalars (above n, n itself and zero) against the two accepted edges, n - 1 and
  // 1.
  const std::vector<Case> cases = {
      {"all ones", std::string(32, '\xff'), false},
      {"n", order, false},
      {"zero", std::string(32, '\0'), false},
      {"n - 1", order_minus_one, true},
      {"one", one, true},
  };
  const std::string user = "carol";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string first_output = Tweaked(c.scalar);  // the XOR undoes itself
    HashGenerator gen(user, "unused");
    gen.SetFirstOutputForTesting(first_output);
    KeyPair key;
    ASSERT_TRUE(DeriveKeyPairFrom(&gen, &key).ok());

    // A rejected scalar is replaced by the next link: 1000 iterations over the untweaked first
    // output, salted with the user, then tweaked.
    const std::string retried = Tweaked(ReferencePbkdf2Sha256(first_output, user, 1000, 32));
    EXPECT_EQ(Hex(key.private_key), Hex(c.accepted ? c.scalar : retried));
    // Stretching the rejected scalar itself must give a different key, so this check tells the two
    // readings of the rule apart.
    if (!c.accepted) {
      EXPECT_NE(Hex(key.private_key),
                Hex(Tweaked(ReferencePbkdf2Sha256(c.scalar, user, 1000, 32))));
    }
    // Whichever scalar was kept, the stored point must equal what PublicPointOf gives for it.
    PublicPoint expected;
    ASSERT_TRUE(PublicPointOf(key.private_key, &expected).ok());
    EXPECT_EQ(Hex(key.public_point.x), Hex(expected.x));
    EXPECT_EQ(Hex(key.public_point.y), Hex(expected.y));
  }
}

// Zero and n both lie outside [1, n - 1] and fail with kInvalidArgument instead of giving a point.
TEST(KeyPairTest, PublicPointOfRejectsScalarsOutsideTheGroup) {
  PublicPoint q;
  EXPECT_EQ(PublicPointOf(Scalar{}, &q).code(), Status::kInvalidArgument);
  EXPECT_EQ(PublicPointOf(UnhexArray<32>(kOrderHex), &q).code(), Status::kInvalidArgument);
}

// The scalar 1 must map to the generator point, given as big-endian coordinates.
TEST(KeyPairTest, PublicPointOfGenerator) {
  Scalar one{};
  one.back() = 1;
  PublicPoint g;
  ASSERT_TRUE(PublicPointOf(one, &g).ok());
  EXPECT_EQ(Hex(g.x), "79be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798");
  EXPECT_EQ(Hex(g.y), "483ada7726a3c4655da4fbfc0e1108a8fd17b448a68554199c47d08ffb10d4b8");
}

// Points are built by hand, setting only X and the last byte of Y. The prefix is 02 for an even
// last byte of Y and 03 for an odd one, followed by X without its leading zero bytes. For example,
// X = 00ff00... gives 02ff00..., 32 bytes in all, and an all-zero X leaves only the prefix.
TEST(CompressPublicPointTest, PrefixFromYAndMinimalX) {
  struct Case {
    const char* x_hex;
    const char* y_last_byte_hex;
    const char* expected_hex;
  };
  const std::vector<Case> cases = {
      {"8000000000000000000000000000000000000000000000000000000000000001", "04",
       "028000000000000000000000000000000000000000000000000000000000000001"},
      {"8000000000000000000000000000000000000000000000000000000000000001", "05",
       "038000000000000000000000000000000000000000000000000000000000000001"},
      {"00ff000000000000000000000000000000000000000000000000000000000000", "00",
       "02ff000000000000000000000000000000000000000000000000000000000000"},
      {"0000010000000000000000000000000000000000000000000000000000000000", "ff",
       "03010000000000000000000000000000000000000000000000000000000000"},
      {"0000000000000000000000000000000000000000000000000000000000000000", "02", "02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x_hex);
    PublicPoint q;
    q.x = UnhexArray<32>(c.x_hex);
    q.y.back() = UnhexArray<1>(c.y_last_byte_hex)[0];
    EXPECT_EQ(Hex(CompressPublicPoint(q)), c.expected_hex);
  }
}

// About one point in 256 has an X below 2^248; its key is 32 bytes long
// and is valid only in that short form.
TEST(CompressPublicPointTest, RealPointWithLeadingZeroByte) {
  Scalar d{};
  PublicPoint q;
  bool found = false;
  // Tries the scalars 1, 2, 3 and so on until X has exactly one leading zero byte; the check on
  // x[1] skips points with two leading zero bytes. The key is then 1 + 31 = 32 bytes.
  for (int i = 1; i < 5000 && !found; ++i) {
    d[30] = static_cast<uint8_t>(i >> 8);
    d[31] = static_cast<uint8_t>(i);
    ASSERT_TRUE(PublicPointOf(d, &q).ok());
    found = q.x[0] == 0 && q.x[1] != 0;
  }
  ASSERT_TRUE(found);
  std::string key = CompressPublicPoint(q);
  ASSERT_EQ(key.size(), 32u);
  EXPECT_EQ(Hex(key.substr(1)), Hex(q.x).substr(2));
  EXPECT_TRUE(IsValidCompressedKey(key));
  // Padding X back to 32 bytes gives a 33-byte key that must be refused, so only the minimal form
  // is valid.
  std::string padded = key.substr(0, 1) + std::string(1, '\0') + key.substr(1);
  EXPECT_FALSE(IsValidCompressedKey(padded));
}

}  // namespace
}  // namespace mmo::account
