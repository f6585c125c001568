// The way into the world: version check, registration, login, and what
// the server does with clients that misbehave before or after it.

#include <gtest/gtest.h>

#include <string>

#include "account/key_pair.h"
#include "server/server_fixture.h"

namespace mmo::server::testing {
namespace {

class HandshakeTest : public ServerTest {
 protected:
  // Every test starts with a running server, through the ServerTest fixture.
  void SetUp() override { StartServer(); }

  // Sends `auth` and tells whether the server let the player in.
  static bool Accepted(TestClient& client, const mmoproto::Auth& auth) {
    client.Send(auth);
    MessagePtr answer = client.Read();
    EXPECT_NE(answer, nullptr);
    // Only a User record counts as admission; any other answer, such as a refusal message, gives
    // false.
    return As<mmoproto::User>(answer.get()) != nullptr;
  }
};

// Each connection that sends version 7 gets a Helo with a 32-byte challenge that differs between
// connections. A version 6 client gets a Version reply carrying the update link, and then its
// connection is closed.
TEST_F(HandshakeTest, Version7GetsAFreshChallengeAndOthersTheUpdateLink) {
  auto first = Connect();
  auto second = Connect();
  mmoproto::Version seven;
  seven.set_number(7);
  first->Send(seven);
  second->Send(seven);
  auto helo1 = first->Expect<mmoproto::Helo>();
  auto helo2 = second->Expect<mmoproto::Helo>();
  ASSERT_NE(helo1, nullptr);
  ASSERT_NE(helo2, nullptr);
  EXPECT_EQ(helo1->randbits().size(), 32u);
  EXPECT_NE(helo1->randbits(), helo2->randbits());

  auto old = Connect();
  mmoproto::Version six;
  six.set_number(6);
  old->Send(six);
  auto answer = old->Expect<mmoproto::Version>();
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->link(), "https://example.org/new-client");
  EXPECT_TRUE(old->WaitForClose());
}

// Registration answers with the player's record and location. The player stands at the start tile
// with full hit points and two inventory items, and appears in the location's user map under its
// count. The one NPC there names its type through pindex, an index into parent_ids.
TEST_F(HandshakeTest, RegistrationEntersTheWorld) {
  Session alice = Register("alice");
  ASSERT_NE(alice.user, nullptr);
  EXPECT_EQ(alice.user->username(), "alice");
  EXPECT_GT(alice.user->count(), 0);
  EXPECT_EQ(alice.user->pos(), kStartTile);
  EXPECT_GT(alice.user->hp(), 0);
  EXPECT_EQ(alice.user->hp(), alice.user->max_hp());
  EXPECT_EQ(alice.user->inv_size(), 2);
  ASSERT_NE(alice.location, nullptr);
  ASSERT_EQ(alice.location->users().count(alice.user->count()), 1u);
  EXPECT_EQ(alice.location->users().at(alice.user->count()).username(), "alice");
  EXPECT_FALSE(alice.location->parent_ids().empty());
  ASSERT_EQ(alice.location->npcs_size(), 1);
  const mmoproto::Npc& rat = alice.location->npcs().begin()->second;
  EXPECT_EQ(rat.pos(), kRatTile);
  EXPECT_GT(rat.hp(), 0);
  EXPECT_GE(rat.rarity(), 1);
  ASSERT_LT(rat.pindex(), alice.location->parent_ids_size());
  EXPECT_EQ(alice.location->parent_ids(rat.pindex()), "rat");
}

// Four different refusals on one connection: a wrong registration pass, a pass made for another
// name, a name already taken, and a public key off the curve.
TEST_F(HandshakeTest, RegistrationIsRefusedForAWrongPassATakenNameOrABadKey) {
  ASSERT_NE(Register("alice").user, nullptr);
  auto client = Connect();
  client->Hello();

  EXPECT_FALSE(Accepted(*client, RegistrationAuth("bob", "guessed pass")));
  mmoproto::Auth borrowed = RegistrationAuth("bob");  // bob's pass values, alice's name
  borrowed.set_user("alice");
  EXPECT_FALSE(Accepted(*client, borrowed));
  EXPECT_FALSE(Accepted(*client, RegistrationAuth("alice")));

  // A point with X = 5 is not on secp256k1 (5^3 + 7 = 132 is no square mod p).
  mmoproto::Auth off_curve = RegistrationAuth("bob");
  off_curve.set_public_key(std::string("\x02\x05", 2));
  EXPECT_FALSE(Accepted(*client, off_curve));
  // Four refusals so far: the connection is still open for the right Auth.
  EXPECT_TRUE(Accepted(*client, RegistrationAuth("bob")));
}

// Each refusal is answered with a Msg, and after the fifth the server closes the connection.
TEST_F(HandshakeTest, TheFifthRefusalClosesTheConnection) {
  auto client = Connect();
  client->Hello();
  const mmoproto::Auth& wrong = RegistrationAuth("mallory", "guessed pass");
  for (int i = 0; i < 5; ++i) {
    client->Send(wrong);
    EXPECT_NE(client->Expect<mmoproto::Msg>(), nullptr) << "refusal " << i + 1;
  }
  EXPECT_TRUE(client->WaitForClose());
}

// A login proof is built over one connection's Helo challenge, so it fails on any other
// connection, as do a wrong password and an unknown user name. Once the proof succeeds on its own
// connection, the same account cannot log in again while it is in the world. The second connection
// takes three refusals, under the five that would close it.
TEST_F(HandshakeTest, LoginNeedsAProofOverThisConnectionsChallenge) {
  ASSERT_NE(Register("alice").user, nullptr);  // leaves when the session ends
  auto first = Connect();
  auto second = Connect();
  account::Challenge first_challenge = first->Hello();
  account::Challenge second_challenge = second->Hello();
  ASSERT_NE(first_challenge, second_challenge);

  mmoproto::Auth for_first;
  ASSERT_TRUE(account::BuildLoginAuth("alice", PasswordOf("alice"), first_challenge, &for_first).ok());
  EXPECT_FALSE(Accepted(*second, for_first)) << "a proof replayed on another connection";

  mmoproto::Auth wrong_password;
  ASSERT_TRUE(
      account::BuildLoginAuth("alice", "not her password", second_challenge, &wrong_password).ok());
  EXPECT_FALSE(Accepted(*second, wrong_password));

  mmoproto::Auth unknown = for_first;
  unknown.set_user("nobody");
  EXPECT_FALSE(Accepted(*first, unknown));

  first->Send(for_first);
  auto user = first->WaitFor<mmoproto::User>();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->username(), "alice");

  EXPECT_FALSE(Accepted(*second, for_first)) << "alice is in the world already";
}

// Each malformed opening closes only the connection that sent it. The registered player's
// connection keeps working, which the Request for an item definition at the end checks.
TEST_F(HandshakeTest, GarbageClosesOnlyItsOwnConnection) {
  Session alice = Register("alice");
  ASSERT_NE(alice.user, nullptr);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"type code above 20", std::string("\xff", 1)},
      {"overlong length", std::string("\x00\xff\xff\xff\xff\xff\xff\xff\xff\xff\x7f", 11)},
      {"body larger than any client frame", std::string("\x05\x80\x80\x80\x01", 5)},
      {"undecodable body", std::string("\x00\x02\xff\xff", 4)},
      {"anything but Version first", std::string("\x05\x00", 2)},
  };
  for (const Case& c : cases) {
    auto client = Connect();
    client->SendBytes(c.bytes);
    EXPECT_TRUE(client->WaitForClose()) << c.what;
  }
  mmoproto::Request request;
  request.add_item_ids("rusty-dagger");
  alice.client->Send(request);
  auto delivery = alice.client->WaitFor<mmoproto::Delivery>();
  ASSERT_NE(delivery, nullptr);
  ASSERT_EQ(delivery->items_size(), 1);
  EXPECT_EQ(delivery->items(0).name(), "Rusty Dagger");
}

// 121 seconds of test clock with no traffic after the Helo is past the idle limit, and the server
// closes the connection.
TEST_F(HandshakeTest, SilentConnectionsAreClosed) {
  auto client = Connect();
  client->Hello();
  clock_.Advance(std::chrono::seconds(121));
  EXPECT_TRUE(client->WaitForClose());
}

}  // namespace
}  // namespace mmo::server::testing
