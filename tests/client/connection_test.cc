// The connection against a scripted server: the version exchange, the
// reader thread, Send and SendRecv, and the challenge kept across attempts.

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "account/verify.h"
#include "client/login.h"
#include "support/client_fixture.h"

namespace mmo {
namespace {

using testing::ClientFixture;
using testing::ScriptedPeer;

// Waits (bounded) until `done()` holds.
template <typename Pred>
bool Eventually(Pred done) {
  // Polls every 10 ms for about five seconds at most; the check after the loop still counts a
  // condition that turned true during the last sleep.
  for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

TEST(ConnectionTest, VersionExchangeReturnsTheChallenge) {
  ClientFixture f;
  std::unique_ptr<ScriptedPeer> peer = f.Connect("0123456789abcdef");
  ASSERT_NE(peer, nullptr);
  EXPECT_TRUE(f.ctx->server.connected());
  // LogLine counts back from the newest line, so index 0 is the latest message.
  EXPECT_EQ(f.LogLine(0), "Connecting to server.");
}

TEST(ConnectionTest, VersionCarriesSeven) {
  ClientFixture f;
  // connect blocks until the server answers, so it runs on another thread while this one plays the
  // server.
  auto dialled = std::async(std::launch::async,
                            [&] { return f.ctx->server.connect("x", false, nullptr); });
  auto peer = f.server.Accept();
  ASSERT_NE(peer, nullptr);
  auto version = peer->Expect<mmoproto::Version>();
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->number(), 7);
  // The client sends no link; a link appears only in the server's outdated answer below.
  EXPECT_TRUE(version->link().empty());
  mmoproto::Helo helo;
  helo.set_randbits("abc");
  peer->Write(helo);
  // On success connect returns the server's randbits.
  EXPECT_EQ(dialled.get(), std::optional<std::string>("abc"));
}

struct RefusalCase {
  const char* name;
  std::function<void(ScriptedPeer&)> answer;
  const char* line;
};

TEST(ConnectionTest, AnswersOtherThanHeloFailTheConnect) {
  // Each case answers the Version with something other than Helo; connect must then return no
  // value and log the matching line.
  const RefusalCase cases[] = {
      {"outdated",
       [](ScriptedPeer& p) {
         mmoproto::Version v;
         v.set_link("http://x");
         p.Write(v);
       },
       "Client outdated, new version at: http://x"},
      {"other message", [](ScriptedPeer& p) { p.Write(mmoproto::Logout()); },
       "Invalid packet recieved while connecting."},
      {"closed before answering", [](ScriptedPeer& p) { p.Close(); },
       "Invalid packet recieved while connecting."},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture per case keeps one refused connection from affecting the next.
    ClientFixture f;
    auto dialled = std::async(std::launch::async,
                              [&] { return f.ctx->server.connect("keep", false, nullptr); });
    auto peer = f.server.Accept();
    ASSERT_NE(peer, nullptr);
    ASSERT_NE(peer->Expect<mmoproto::Version>(), nullptr);
    c.answer(*peer);
    EXPECT_FALSE(dialled.get().has_value());
    // The expected line may not be the newest, so the three newest are searched.
    ASSERT_TRUE(Eventually([&] {
      for (size_t i = 0; i < 3; ++i) {
        if (f.LogLine(i) == c.line) return true;
      }
      return false;
    }));
  }
}

TEST(ConnectionTest, OutdatedConnectionStaysAndIsReused) {
  ClientFixture f;
  auto dialled = std::async(std::launch::async,
                            [&] { return f.ctx->server.connect("old", false, nullptr); });
  auto peer = f.server.Accept();
  ASSERT_NE(peer->Expect<mmoproto::Version>(), nullptr);
  // A Version reply counts as outdated even without a link, and the socket is kept open
  // afterwards.
  peer->Write(mmoproto::Version());
  EXPECT_FALSE(dialled.get().has_value());
  EXPECT_TRUE(f.ctx->server.connected());
  // A later attempt does not dial again and gives the caller's buffer back.
  EXPECT_EQ(f.ctx->server.connect("buffer", false, nullptr), std::optional<std::string>("buffer"));
  EXPECT_EQ(f.server.Accept(std::chrono::milliseconds(100)), nullptr);
}

TEST(ConnectionTest, DialFailureIsReported) {
  ClientFixture f;
  // A Context of its own points at a port nothing listens on, so the dial itself fails.
  Context ctx(f.clock, f.screen, f.loggers, f.store.get(), "127.0.0.1", testing::UnusedPort());
  EXPECT_FALSE(ctx.server.connect("x", false, nullptr).has_value());
  // Only the first 32 characters, the fixed message, are compared, so text after it is allowed.
  EXPECT_EQ(ctx.messageLog.Line(0).substr(0, 32), U"Failed to connect to gameserver.");
  // A failed dial leaves no writer behind.
  EXPECT_FALSE(ctx.server.HasWriter());
}

TEST(ConnectionTest, ReaderEndIsReportedAndSendRefuses) {
  ClientFixture f;
  auto peer = f.Connect();
  mmoproto::Msg chat;
  chat.set_msg("hi");
  peer->Write(chat);
  // The Msg is written before the close, so it reaches the inbox ahead of the end.
  peer->Close();
  ASSERT_TRUE(Eventually([&] { return !f.ctx->server.connected(); }));
  EXPECT_EQ(f.LogLine(0), "Reader disconnected.");
  // Send fails once the reader has ended.
  EXPECT_FALSE(f.ctx->Send(chat));
  // What arrived before the end is still delivered, then the wait ends.
  MessagePtr first = f.ctx->server.NextMessage();
  ASSERT_NE(As<mmoproto::Msg>(first.get()), nullptr);
  EXPECT_EQ(f.ctx->server.NextMessage(), nullptr);
}

TEST(ConnectionTest, BadFrameEndsTheReader) {
  ClientFixture f;
  auto peer = f.Connect();
  peer->WriteRaw(std::string("\x15\x00", 2));  // type code 21
  ASSERT_TRUE(Eventually([&] { return !f.ctx->server.connected(); }));
  // The reader logs why it stopped; the whole log is searched because other lines may follow.
  EXPECT_NE(f.LogText().find("Invalid message type"), std::string::npos);
}

TEST(ConnectionTest, SendRecvDiscardsWaitingMessages) {
  ClientFixture f;
  auto peer = f.Connect();
  mmoproto::Npc update;
  update.set_count(3);
  peer->Write(update);
  peer->Write(update);
  // Waits until both updates sit in the inbox, so the discard below has something to remove.
  ASSERT_TRUE(Eventually([&] { return f.ctx->inbox.Size() == 2; }));
  // SendRecv blocks until the reply, so it runs on another thread while the peer reads the Request
  // and answers.
  auto reply = std::async(std::launch::async, [&] {
    mmoproto::Request request;
    request.add_parent_indexes(0);
    return f.ctx->server.SendRecv(request);
  });
  auto request = peer->Expect<mmoproto::Request>();
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->parent_indexes_size(), 1);
  peer->Write(mmoproto::Delivery());
  // The pair holds the reply and whether the request went out.
  auto [msg, sent] = reply.get();
  EXPECT_TRUE(sent);
  EXPECT_NE(As<mmoproto::Delivery>(msg.get()), nullptr);
  // The two updates queued before the request are gone rather than left for later reads.
  EXPECT_TRUE(f.ctx->inbox.Empty());
}

TEST(ConnectionTest, SendRecvFailsWhenNotConnected) {
  ClientFixture f;
  // With no connection nothing is sent and no reply is awaited.
  auto [msg, sent] = f.ctx->server.SendRecv(mmoproto::Request());
  EXPECT_FALSE(sent);
  EXPECT_EQ(msg, nullptr);
}

TEST(ConnectionTest, WaitEndsWhenQuitting) {
  ClientFixture f;
  auto peer = f.Connect();
  auto waiting = std::async(std::launch::async, [&] { return f.ctx->server.NextMessage(); });
  // quitting is set before the wake-up so the woken waiter sees it and returns null instead of
  // waiting again.
  f.ctx->quitting = true;
  f.ctx->inbox.WakeAll();
  EXPECT_EQ(waiting.get(), nullptr);
}

// The login proof of an Auth verifies against `challenge`.
bool ProofVerifies(const mmoproto::Auth& auth, const std::string& pass,
                   const account::Challenge& challenge) {
  // Derives the compressed public key from user and password, failing if that derivation fails,
  // then checks the proof over the digest of that key and the challenge.
  std::string key;
  if (!account::CompressedPublicKey(auth.user(), pass, &key).ok()) return false;
  return account::VerifyLoginProof(key, account::LoginDigest(key, challenge), auth.proof());
}

TEST(LoginExchangeTest, AttemptsOnOneConnectionShareTheChallenge) {
  ClientFixture f;
  account::Challenge challenge{};
  auto first = std::async(std::launch::async,
                          [&] { doLogin(*f.ctx, U"alice", U"secret", challenge); });
  auto peer = f.server.Accept();
  ASSERT_NE(peer->Expect<mmoproto::Version>(), nullptr);
  mmoproto::Helo helo;
  helo.set_randbits("ABCDEFGHIJKL");  // only the first 8 bytes count
  peer->Write(helo);
  first.get();
  auto auth1 = peer->Expect<mmoproto::Auth>();
  ASSERT_NE(auth1, nullptr);
  // challenge was filled in place through the reference.
  EXPECT_EQ(std::string(challenge.begin(), challenge.end()), "ABCDEFGH");
  EXPECT_EQ(auth1->user(), "alice");
  EXPECT_EQ(auth1->proof().size(), 64u);
  // A login sends only the proof; public_key stays empty.
  EXPECT_TRUE(auth1->public_key().empty());
  EXPECT_TRUE(ProofVerifies(*auth1, "secret", challenge));

  doLogin(*f.ctx, U"alice", U"secret", challenge);  // no new dial, same challenge
  auto auth2 = peer->Expect<mmoproto::Auth>();
  ASSERT_NE(auth2, nullptr);
  EXPECT_NE(auth2->proof(), auth1->proof());  // a fresh nonce each time
  EXPECT_TRUE(ProofVerifies(*auth2, "secret", challenge));
  // No second dial reached the listener.
  EXPECT_EQ(f.server.Accept(std::chrono::milliseconds(100)), nullptr);
}

TEST(LoginExchangeTest, ShortChallengeKeepsTheRestAndReconnectTakesTheNewOne) {
  ClientFixture f;
  account::Challenge challenge{};
  auto first = std::async(std::launch::async,
                          [&] { doLogin(*f.ctx, U"bob", U"pw", challenge); });
  auto peer = f.server.Accept();
  ASSERT_NE(peer->Expect<mmoproto::Version>(), nullptr);
  mmoproto::Helo helo;
  helo.set_randbits("xyz");
  peer->Write(helo);
  first.get();
  // Only the three received bytes are copied; the other five keep what the caller's array held.
  EXPECT_EQ(std::string(challenge.begin(), challenge.end()), std::string("xyz\0\0\0\0\0", 8));
  ASSERT_NE(peer->Expect<mmoproto::Auth>(), nullptr);

  peer->Close();
  // Waits until the client sees the close, so the next doLogin dials again instead of reusing the
  // dead connection.
  ASSERT_TRUE(Eventually([&] { return !f.ctx->server.connected(); }));
  auto second = std::async(std::launch::async,
                           [&] { doLogin(*f.ctx, U"bob", U"pw", challenge); });
  auto peer2 = f.server.Accept();
  ASSERT_NE(peer2, nullptr);
  ASSERT_NE(peer2->Expect<mmoproto::Version>(), nullptr);
  helo.set_randbits("12345678");
  peer2->Write(helo);
  second.get();
  auto auth = peer2->Expect<mmoproto::Auth>();
  ASSERT_NE(auth, nullptr);
  // The new connection's randbits replace the whole challenge.
  EXPECT_EQ(std::string(challenge.begin(), challenge.end()), "12345678");
  EXPECT_TRUE(ProofVerifies(*auth, "pw", challenge));
}

TEST(LoginExchangeTest, RegistrationSendsKeyAndPassValues) {
  ClientFixture f;
  account::Challenge challenge{};
  auto done = std::async(std::launch::async, [&] {
    doRegister(*f.ctx, U"alice", U"secret", U"letmein", challenge);
  });
  auto peer = f.server.Accept();
  ASSERT_NE(peer->Expect<mmoproto::Version>(), nullptr);
  // A Helo without randbits suffices here, since registration sends no proof.
  peer->Write(mmoproto::Helo());
  done.get();
  auto auth = peer->Expect<mmoproto::Auth>();
  ASSERT_NE(auth, nullptr);
  // Registration sends the public key and pass values instead of a proof.
  EXPECT_TRUE(auth->proof().empty());
  std::string key;
  ASSERT_TRUE(account::CompressedPublicKey("alice", "secret", &key).ok());
  EXPECT_EQ(auth->public_key(), key);
  // RegistrationValues takes the register pass first and the user second.
  const account::RegPassValues values = account::RegistrationValues("letmein", "alice");
  EXPECT_EQ(auth->reg_pass_id(), values.reg_pass_id);
  EXPECT_EQ(auth->reg_pass_proof(), values.reg_pass_proof);
}

TEST(LoginExchangeTest, NoConnectionSendsNothing) {
  ClientFixture f;
  // Nothing listens on this port, so doLogin stops at the dial.
  Context ctx(f.clock, f.screen, f.loggers, f.store.get(), "127.0.0.1", testing::UnusedPort());
  account::Challenge challenge{};
  doLogin(ctx, U"alice", U"secret", challenge);
  // The challenge keeps its value-initialized state, since no Helo arrived.
  EXPECT_EQ(challenge, account::Challenge{});
  EXPECT_FALSE(ctx.server.HasWriter());
}

}  // namespace
}  // namespace mmo
