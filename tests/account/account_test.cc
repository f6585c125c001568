/*
 * Checks how the account module builds a client's credentials: the registration-pass identifier
 * and proof, the login digest over a server challenge, the compressed public key derived from user
 * and password, and the Auth messages sent to register and to log in. Registration values and the
 * public key are pinned by known answers. Login proofs differ on every build, so the tests check
 * them by verifying each one with VerifyLoginProof against the registered key. Several tests start
 * from a message with every field filled, to show that a build clears the fields it does not set.
 */
#include "account/account.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/test_util.h"
#include "account/verify.h"

namespace mmo::account {
namespace {

using testing::Hex;

// The compressed key of user "alice" with password "secret". The key, registration and login tests
// all compare against this one constant.
constexpr char kAliceKeyHex[] =
    "023a8b3ea5122a083fac965e8f4e444f1637f063405da8c3714643ef336ef0d116";

// Pins both values for one pass and user. The id is 12 bytes and the proof 16, the sizes the next
// test also requires.
TEST(RegistrationValuesTest, KnownAnswer) {
  RegPassValues values = RegistrationValues("letmein", "alice");
  EXPECT_EQ(Hex(values.reg_pass_id), "db8aa41fcdf407b5d4aa6fba");
  EXPECT_EQ(Hex(values.reg_pass_proof), "6e0401df210b58bf40f23bb6acbe03cf");
}

// The pass identifier depends on the pass alone; the proof binds it to the
// user name. Empty passes and user names are accepted.
TEST(RegistrationValuesTest, IdNamesThePassAndProofBindsTheUser) {
  const RegPassValues alice = RegistrationValues("letmein", "alice");
  const RegPassValues bob = RegistrationValues("letmein", "bob");
  const RegPassValues empty_pass = RegistrationValues("", "alice");
  const RegPassValues empty_user = RegistrationValues("letmein", "");
  const RegPassValues utf8_user = RegistrationValues("letmein", "Zoë");

  // Only the pass decides the id: another user, even an empty one, keeps it, while an empty pass
  // changes it.
  EXPECT_EQ(bob.reg_pass_id, alice.reg_pass_id);
  EXPECT_EQ(empty_user.reg_pass_id, alice.reg_pass_id);
  EXPECT_NE(empty_pass.reg_pass_id, alice.reg_pass_id);
  // Bob and the empty user share alice's id yet still get other proofs, which shows that the user
  // enters the proof.
  for (const RegPassValues* other : {&bob, &empty_pass, &empty_user, &utf8_user}) {
    EXPECT_EQ(other->reg_pass_id.size(), 12u);
    EXPECT_EQ(other->reg_pass_proof.size(), 16u);
    EXPECT_NE(other->reg_pass_proof, alice.reg_pass_proof);
  }
}

// Starts from an all-zero challenge and sets one byte at a time to 1. Every byte must change the
// 32-byte digest, so a digest that read only part of the challenge fails here.
TEST(LoginDigestTest, EveryChallengeByteCounts) {
  const std::string key = "\x02" + std::string(32, '\x11');
  const Challenge zero{};
  const std::string base = LoginDigest(key, zero);
  EXPECT_EQ(base.size(), 32u);
  for (size_t i = 0; i < kChallengeSize; ++i) {
    SCOPED_TRACE(i);
    Challenge changed{};
    changed[i] = 1;
    EXPECT_NE(LoginDigest(key, changed), base);
  }
  // The key enters the digest too: cutting its last byte gives another result for the same
  // challenge.
  EXPECT_NE(LoginDigest(key.substr(0, 32), zero), base);
}

TEST(CompressedPublicKeyTest, KnownAnswer) {
  std::string key;
  ASSERT_TRUE(CompressedPublicKey("alice", "secret", &key).ok());
  EXPECT_EQ(Hex(key), kAliceKeyHex);
}

class BuildAuthTest : public ::testing::Test {
 protected:
  // A message with every field set, to see that a build replaces it all.
  static mmoproto::Auth Stale() {
    mmoproto::Auth auth;
    auth.set_user("stale");
    auth.set_proof("stale");
    auth.set_public_key("stale");
    auth.set_reg_pass_id("stale");
    auth.set_reg_pass_proof("stale");
    return auth;
  }

  // The login test flips the low bit of its last byte to get a second challenge that must not
  // verify.
  const Challenge challenge_ = {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe};
};

// Covers empty and non-ASCII credentials. A login built from the same user and password as a
// registration must verify over this challenge's digest and fail over the digest of a challenge
// one bit away.
TEST_F(BuildAuthTest, LoginProofVerifiesAgainstTheRegisteredKey) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"alice", "secret"}, {"", ""}, {"Ünïcödé 名前", "pässwörd"}};
  for (const auto& [user, pass] : cases) {
    SCOPED_TRACE(user);
    mmoproto::Auth registration;
    ASSERT_TRUE(BuildRegisterAuth(user, pass, "letmein", &registration).ok());
    mmoproto::Auth login = Stale();
    ASSERT_TRUE(BuildLoginAuth(user, pass, challenge_, &login).ok());

    EXPECT_EQ(login.user(), user);
    // A login carries only the user and a 64-byte proof; the key and pass fields left over from
    // Stale must be cleared.
    EXPECT_EQ(login.proof().size(), 64u);
    EXPECT_TRUE(login.public_key().empty());
    EXPECT_TRUE(login.reg_pass_id().empty());
    EXPECT_TRUE(login.reg_pass_proof().empty());
    const std::string& key = registration.public_key();
    EXPECT_TRUE(VerifyLoginProof(key, LoginDigest(key, challenge_), login.proof()));
    Challenge other = challenge_;
    other[7] ^= 1;
    EXPECT_FALSE(VerifyLoginProof(key, LoginDigest(key, other), login.proof()));
  }
}

// Identical inputs give two different proofs, and both must verify, which is why login proofs
// cannot be pinned as known answers.
TEST_F(BuildAuthTest, TwoLoginsSendDifferentProofsThatBothVerify) {
  mmoproto::Auth first, second;
  ASSERT_TRUE(BuildLoginAuth("alice", "secret", challenge_, &first).ok());
  ASSERT_TRUE(BuildLoginAuth("alice", "secret", challenge_, &second).ok());
  const std::string key = testing::Unhex(kAliceKeyHex);
  const std::string digest = LoginDigest(key, challenge_);
  EXPECT_NE(first.proof(), second.proof());
  EXPECT_TRUE(VerifyLoginProof(key, digest, first.proof()));
  EXPECT_TRUE(VerifyLoginProof(key, digest, second.proof()));
}

// Password case matters: "Secret" derives another key, so its proof fails against alice's key.
TEST_F(BuildAuthTest, WrongPasswordDoesNotProveTheAccount) {
  mmoproto::Auth login;
  ASSERT_TRUE(BuildLoginAuth("alice", "Secret", challenge_, &login).ok());
  const std::string key = testing::Unhex(kAliceKeyHex);
  EXPECT_FALSE(VerifyLoginProof(key, LoginDigest(key, challenge_), login.proof()));
}

// Registration overwrites every stale field: it sets the user, the key and both pass values, and
// leaves the proof empty.
TEST_F(BuildAuthTest, RegistrationKnownAnswer) {
  mmoproto::Auth auth = Stale();
  ASSERT_TRUE(BuildRegisterAuth("alice", "secret", "letmein", &auth).ok());
  EXPECT_EQ(auth.user(), "alice");
  EXPECT_TRUE(auth.proof().empty());
  EXPECT_EQ(Hex(auth.public_key()), kAliceKeyHex);
  EXPECT_EQ(Hex(auth.reg_pass_id()), "db8aa41fcdf407b5d4aa6fba");
  EXPECT_EQ(Hex(auth.reg_pass_proof()), "6e0401df210b58bf40f23bb6acbe03cf");
}

// An empty registration pass is hashed like any other, and the public key stays alice's, since the
// registration pass does not enter it.
TEST_F(BuildAuthTest, EmptyRegistrationPassIsAccepted) {
  mmoproto::Auth auth;
  ASSERT_TRUE(BuildRegisterAuth("alice", "secret", "", &auth).ok());
  RegPassValues expected = RegistrationValues("", "alice");
  EXPECT_EQ(auth.reg_pass_id(), expected.reg_pass_id);
  EXPECT_EQ(auth.reg_pass_proof(), expected.reg_pass_proof);
  EXPECT_EQ(Hex(auth.public_key()), kAliceKeyHex);
}

}  // namespace
}  // namespace mmo::account
