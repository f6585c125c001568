// The opening, login and register screens, driven by key events against a
// scripted server. A screen runs on its own thread while the test plays the
// player and the server; the screen is read only after it has returned.

#include <gtest/gtest.h>

#include <future>

#include "client/open_screens.h"
#include "support/client_fixture.h"
#include "util/utf8.h"

namespace mmo {
namespace {

using testing::ClientFixture;
using ui::Event;
namespace key = ui::key;

void Type(Context& ctx, std::u32string_view text) {
  for (char32_t c : text) ctx.eventQueue.Push(Event::Char(c));
}
void Press(Context& ctx, uint16_t k) { ctx.eventQueue.Push(Event::Key(k)); }

TEST(OpenScreensTest, OpeningScreenLayoutAndEsc) {
  ClientFixture f(80, 24);
  account::Challenge challenge{};
  Press(*f.ctx, key::kEsc);
  EXPECT_FALSE(openScreen(*f.ctx, challenge));
  EXPECT_TRUE(f.ctx->quitting);
  EXPECT_EQ(f.screen.Text(32, 3, 5), "Login");
  EXPECT_EQ(f.screen.Text(32, 5, 8), "Register");
  // The focused field stands in reverse video, the other does not.
  EXPECT_NE(f.screen.At(32, 3).fg & ui::color::kReverse, 0);
  EXPECT_EQ(f.screen.At(32, 5).fg & ui::color::kReverse, 0);
}

TEST(OpenScreensTest, LoginScreenLayout) {
  ClientFixture f(80, 24);
  account::Challenge challenge{};
  Press(*f.ctx, key::kEsc);
  EXPECT_FALSE(loginScreen(*f.ctx, challenge));
  EXPECT_EQ(f.screen.Text(21, 3, 5), "User:");
  EXPECT_EQ(f.screen.Text(21, 5, 5), "Pass:");
  EXPECT_EQ(f.screen.Text(35, 7, 2), "OK");
  EXPECT_EQ(f.screen.Text(41, 7, 6), "Cancel");
  // The focused user field covers columns 27 to 46 in reverse video.
  EXPECT_NE(f.screen.At(27, 3).fg & ui::color::kReverse, 0);
  EXPECT_NE(f.screen.At(46, 3).fg & ui::color::kReverse, 0);
  EXPECT_EQ(f.screen.At(47, 3).fg & ui::color::kReverse, 0);
  EXPECT_EQ(f.screen.CursorX(), 27);
  EXPECT_EQ(f.screen.CursorY(), 3);
}

TEST(OpenScreensTest, RegisterScreenLayout) {
  ClientFixture f(80, 24);
  account::Challenge challenge{};
  Press(*f.ctx, key::kEsc);
  EXPECT_FALSE(registerScreen(*f.ctx, challenge));
  EXPECT_EQ(f.screen.Text(17, 7, 14), "Register Pass:");
  EXPECT_EQ(f.screen.Text(17, 3, 5), "User:");
  EXPECT_EQ(f.screen.Text(35, 9, 2), "OK");
  EXPECT_EQ(f.screen.Text(41, 9, 6), "Cancel");
  EXPECT_NE(f.screen.At(32, 3).fg & ui::color::kReverse, 0);
}

TEST(OpenScreensTest, FocusDoesNotWrap) {
  ClientFixture f(80, 24);
  account::Challenge challenge{};
  // Up on the first field stays; four downs reach Cancel and a fifth stays.
  auto screen = std::async(std::launch::async, [&] { return loginScreen(*f.ctx, challenge); });
  Press(*f.ctx, key::kArrowUp);
  for (int i = 0; i < 5; ++i) Press(*f.ctx, key::kArrowDown);
  Press(*f.ctx, key::kEnter);  // on Cancel: leaves the screen
  EXPECT_FALSE(screen.get());
  EXPECT_FALSE(f.ctx->quitting);
}

TEST(OpenScreensTest, PasswordIsMaskedAndFieldsStartEmpty) {
  ClientFixture f(80, 24);
  account::Challenge challenge{};
  auto screen = std::async(std::launch::async, [&] { return loginScreen(*f.ctx, challenge); });
  Type(*f.ctx, U"bob");
  Press(*f.ctx, key::kArrowDown);
  Type(*f.ctx, U"pw");
  Press(*f.ctx, key::kEsc);
  EXPECT_FALSE(screen.get());
  EXPECT_EQ(f.screen.Text(27, 3, 3), "bob");
  EXPECT_EQ(f.screen.Text(27, 5, 3), "•• ");

  f.ctx->quitting = false;
  Press(*f.ctx, key::kEsc);
  EXPECT_FALSE(loginScreen(*f.ctx, challenge));
  EXPECT_EQ(f.screen.Text(27, 3, 3), "   ");
}

// Plays a login up to the server's answer: returns the server's side.
std::unique_ptr<testing::ScriptedPeer> ServeHandshake(ClientFixture& f) {
  auto peer = f.server.Accept();
  if (peer == nullptr || peer->Expect<mmoproto::Version>() == nullptr) return nullptr;
  mmoproto::Helo helo;
  helo.set_randbits("challnge");
  peer->Write(helo);
  return peer;
}

TEST(OpenScreensTest, RefusedThenAcceptedLogin) {
  ClientFixture f(80, 24);
  account::Challenge challenge{};
  auto screen = std::async(std::launch::async, [&] { return loginScreen(*f.ctx, challenge); });
  Type(*f.ctx, U"alice");
  Press(*f.ctx, key::kArrowDown);
  Type(*f.ctx, U"secret");
  Press(*f.ctx, key::kEnter);  // Enter in the password field starts the login
  auto peer = ServeHandshake(f);
  ASSERT_NE(peer, nullptr);
  ASSERT_NE(peer->Expect<mmoproto::Auth>(), nullptr);
  peer->Write(mmoproto::Logout());  // anything but a User refuses
  // The texts are still there: Enter again sends a new Auth on the same connection.
  Press(*f.ctx, key::kEnter);
  auto again = peer->Expect<mmoproto::Auth>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->user(), "alice");
  mmoproto::User record;
  record.set_hp(10);
  record.set_count(4);
  peer->Write(record);
  EXPECT_TRUE(screen.get());
  EXPECT_EQ(f.ctx->player->fields.username(), "alice");
  EXPECT_EQ(f.ctx->player->fields.hp(), 10);
  EXPECT_EQ(f.LogLine(0), "Auth succeeded.");
  EXPECT_EQ(f.LogLine(1), "Auth failed.");
  EXPECT_EQ(std::string(challenge.begin(), challenge.end()), "challnge");
}

TEST(OpenScreensTest, RegistrationGoesStraightIntoTheGame) {
  ClientFixture f(80, 24);
  account::Challenge challenge{};
  auto screen = std::async(std::launch::async, [&] { return openScreen(*f.ctx, challenge); });
  Press(*f.ctx, key::kArrowDown);  // to Register
  Press(*f.ctx, key::kEnter);
  Type(*f.ctx, U"Zoë");
  Press(*f.ctx, key::kArrowDown);
  Type(*f.ctx, U"pw");
  Press(*f.ctx, key::kArrowDown);
  Type(*f.ctx, U"letmein");
  Press(*f.ctx, key::kArrowDown);
  Press(*f.ctx, key::kEnter);  // OK
  auto peer = ServeHandshake(f);
  ASSERT_NE(peer, nullptr);
  auto auth = peer->Expect<mmoproto::Auth>();
  ASSERT_NE(auth, nullptr);
  EXPECT_EQ(auth->user(), "Zoë");
  EXPECT_FALSE(auth->public_key().empty());
  peer->Write(mmoproto::User());
  EXPECT_TRUE(screen.get());
  EXPECT_EQ(f.ctx->player->fields.username(), "Zoë");
  EXPECT_EQ(f.LogLine(0), "Register succeeded.");
}

TEST(OpenScreensTest, QuittingEndsTheScreenWhileWaiting) {
  ClientFixture f(80, 24);
  account::Challenge challenge{};
  auto screen = std::async(std::launch::async, [&] { return openScreen(*f.ctx, challenge); });
  f.ctx->quitting = true;
  f.ctx->wakeup.Notify();
  EXPECT_FALSE(screen.get());
}

}  // namespace
}  // namespace mmo
