// One pass of the game loop at a time, driven with the manual clock: the
// keep-alive, the chat line, the focus, the logout and the end of the game,
// and the terminal changing size between passes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "client/game/game_screen.h"
#include "client/game/game_window.h"
#include "game/game_fixture.h"
#include "util/utf8.h"

namespace mmo {
namespace {

using testing::At;
using testing::GameWorld;
using testing::Wire;

// These are the exact bytes one keep-alive writes to the wire.
const std::string kPing(1, '\x04');

struct Loop {
  // The keep-alive time starts at the test's start, so the 56 s count runs from `start`.
  Loop() : wire(w.ctx) {
    w.PlacePlayer(At(40, 40));
    w.ctx.lastPing = w.ctx.Now();
  }
  // One pass that takes nothing worth handling.
  bool Idle() {
    w.Nudge();
    return LoopPass(*w.state);
  }
  // Types `text` into the chat line and presses Enter, one pass per key.
  void Chat(const std::u32string& text) {
    // Focus 1 is the chat line; each character and the final Enter are handled in a pass of their
    // own.
    w.state->focus = 1;
    for (char32_t ch : text) {
      w.Type(ch);
      ASSERT_TRUE(LoopPass(*w.state));
    }
    w.Press(ui::key::kEnter);
    ASSERT_TRUE(LoopPass(*w.state));
  }
  // The clock is set to an offset from the fixture's creation, not from the current time.
  void AdvanceTo(Duration since_start) { w.f.clock.Set(start + since_start); }

  GameWorld w;
  Wire wire;
  // Members are built in declaration order, so `w` exists before its clock is read here.
  TimePoint start = w.ctx.Now();
};

// Exactly one Ping byte once 56 seconds have passed since the last
// keep-alive, chat line or step.
TEST(KeepAliveTest, OnePingFiftySixSecondsAfterTheLastActivity) {
  struct Case {
    const char* name;
    std::function<void(Loop&)> act;  // or nothing
    Duration act_at;
    Duration due;
  };
  // Each activity restarts the 56 s count: a chat at 50 s makes the ping due at 106 s, and a step
  // at 30 s makes it due at 86 s.
  const Case cases[] = {
      {"idle", nullptr, {}, std::chrono::seconds(56)},
      {"chat line", [](Loop& l) { l.Chat(U"hi"); }, std::chrono::seconds(50),
       std::chrono::seconds(106)},
      {"step",
       [](Loop& l) {
         l.w.Press(ui::key::kArrowDown);
         ASSERT_TRUE(LoopPass(*l.w.state));
       },
       std::chrono::seconds(30), std::chrono::seconds(86)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loop loop;
    if (c.act) {
      loop.AdvanceTo(c.act_at);
      c.act(loop);
      // The activity wrote exactly one frame, which Frames() drains before the ping checks.
      EXPECT_EQ(loop.wire.Frames().size(), 1u);
    }
    // A pass at 56 s from start, or just before the due time when that is earlier, shows the
    // activity really pushed the ping back.
    loop.AdvanceTo(std::min<Duration>(std::chrono::seconds(56), c.due - Millis(1)));
    ASSERT_TRUE(loop.Idle());
    loop.AdvanceTo(c.due - Millis(1));
    ASSERT_TRUE(loop.Idle());
    EXPECT_EQ(loop.wire.Bytes(), "");
    loop.AdvanceTo(c.due);
    ASSERT_TRUE(loop.Idle());
    EXPECT_EQ(loop.wire.Bytes(), kPing);
    // A second pass at the same time writes nothing, because the ping itself restarts the count.
    ASSERT_TRUE(loop.Idle());
    EXPECT_EQ(loop.wire.Bytes(), "");
    // The next ping is due 56 s after the first.
    loop.AdvanceTo(c.due + std::chrono::seconds(56));
    ASSERT_TRUE(loop.Idle());
    EXPECT_EQ(loop.wire.Bytes(), kPing);
  }
}

TEST(ChatLineTest, SendsTheLineAndClearsTheField) {
  Loop loop;
  loop.Chat(U"hi");
  EXPECT_EQ(loop.w.f.LogLine(0), std::string("<me>\0hi", 7));
  std::string body = "\x0a\x02hi";  // msg only: no ucount
  std::string frame(1, static_cast<char>(TypeCodeOf<mmoproto::Msg>()));
  frame += static_cast<char>(body.size());
  EXPECT_EQ(loop.wire.Bytes(), frame + body);
  // Sending clears the field, counts as activity and leaves the focus on the chat line.
  EXPECT_TRUE(loop.w.state->chat.Runes().empty());
  EXPECT_EQ(loop.w.ctx.lastPing, loop.w.ctx.Now());
  EXPECT_EQ(loop.w.state->focus, 1);
}

TEST(ChatLineTest, NothingIsSentWithoutTextOrConnection) {
  struct Case {
    const char* name;
    std::u32string text;
    bool connected;
  };
  for (const Case& c : {Case{"empty field", U"", true}, Case{"no connection", U"hi", false}}) {
    SCOPED_TRACE(c.name);
    Loop loop;
    if (!c.connected) loop.wire.Close();
    // The connection sees the closed wire asynchronously, so the test waits for connected() to
    // match.
    ASSERT_TRUE(testing::Eventually([&] { return loop.w.ctx.server.connected() == c.connected; }));
    const size_t lines = loop.w.ctx.messageLog.Size();
    const TimePoint ping = loop.w.ctx.lastPing;
    // Advancing a second makes any change to lastPing visible.
    loop.w.f.clock.Advance(std::chrono::seconds(1));
    loop.Chat(c.text);
    // Nothing was sent, so the field keeps what was typed.
    EXPECT_EQ(loop.w.state->chat.Runes(), c.text);
    EXPECT_EQ(loop.w.ctx.messageLog.Size(), lines);
    EXPECT_EQ(loop.w.ctx.lastPing, ping);
    if (c.connected) {
      EXPECT_EQ(loop.wire.Bytes(), "");
    }
  }
}

TEST(FocusTest, KeysMoveTheFocusBetweenTheThreeWidgets) {
  struct Case {
    int from;
    uint16_t key;
    int to;
  };
  // Tab goes from the map to 2 and from 2 back to 0, Enter from the map to the chat line, arrows
  // on the chat line up to 0 or down to 2, and an arrow on 2 keeps it there.
  const Case cases[] = {
      {0, ui::key::kTab, 2},       {2, ui::key::kTab, 0},      {0, ui::key::kEnter, 1},
      {1, ui::key::kArrowDown, 2}, {1, ui::key::kArrowUp, 0},  {2, ui::key::kArrowRight, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " key " << c.key);
    Loop loop;
    loop.w.state->focus = c.from;
    loop.w.Press(c.key);
    ASSERT_TRUE(LoopPass(*loop.w.state));
    EXPECT_EQ(loop.w.state->focus, c.to);
  }
}

TEST(FocusTest, TheFocusedMapShowsTheCursorOnThePlayer) {
  Loop loop;
  ASSERT_TRUE(loop.Idle());
  // The cursor is the player's position minus the viewport origin, here for the fixture's 200×60
  // screen.
  const Viewport v = ComputeViewport(200, 60, At(40, 40));
  EXPECT_EQ(loop.w.f.screen.CursorX(), 40 - v.x0);
  EXPECT_EQ(loop.w.f.screen.CursorY(), 40 - v.y0);
  EXPECT_EQ(loop.w.f.screen.At(0, 59).ch, U'>');
}

TEST(LogoutFlowTest, EscAsksTheServerAndWaitsForItsAnswer) {
  Loop loop;
  loop.w.Press(ui::key::kEsc);
  ASSERT_TRUE(LoopPass(*loop.w.state));
  // Esc in a pass sends a Logout request instead of quitting at once.
  EXPECT_NE(As<mmoproto::Logout>(loop.wire.Frames().at(0).get()), nullptr);

  // A Logout without ok is a refusal: the wait message is logged and the game goes on.
  mmoproto::Logout refused;
  loop.w.ctx.inbox.Push(std::make_unique<mmoproto::Logout>(refused));
  ASSERT_TRUE(LoopPass(*loop.w.state));
  EXPECT_EQ(loop.w.f.LogLine(0), "You must wait to logout.");

  auto granted = std::make_unique<mmoproto::Logout>();
  granted->set_ok(true);
  loop.w.ctx.inbox.Push(std::move(granted));
  const int presents = loop.w.f.screen.presents();
  // A granted Logout ends the pass with false and sets quitting, before any drawing.
  EXPECT_FALSE(LoopPass(*loop.w.state));
  EXPECT_TRUE(loop.w.ctx.quitting);
  EXPECT_EQ(loop.w.f.screen.presents(), presents);  // ends without a redraw
}

// This world has no Wire and so no connection, and Esc ends the game at once.
TEST(LogoutFlowTest, EscWithoutAnyConnectionEndsTheGame) {
  GameWorld w;
  w.PlacePlayer(At(3, 3));
  w.Press(ui::key::kEsc);
  EXPECT_FALSE(LoopPass(*w.state));
  EXPECT_TRUE(w.ctx.quitting);
}

TEST(GameEndTest, QuittingEndsThePass) {
  Loop loop;
  loop.w.ctx.quitting = true;
  EXPECT_FALSE(LoopPass(*loop.w.state));
}

TEST(GameEndTest, ALostConnectionEndsTheGameAtTheFirstFailedFlush) {
  Loop loop;
  loop.wire.Close();
  ASSERT_TRUE(testing::Eventually([&] { return !loop.w.ctx.server.connected(); }));
  // Nothing to write yet: the game goes on.
  EXPECT_TRUE(loop.Idle());
  // The keep-alive is still written, and its flush fails.
  loop.AdvanceTo(std::chrono::seconds(56));
  // The keep-alive's flush fails on the closed connection, so the pass returns false and an error
  // line is logged.
  EXPECT_FALSE(loop.Idle());
  EXPECT_NE(loop.w.f.LogText().find("[error]"), std::string::npos);
}

TEST(ResizeTest, TheMapFollowsTheTerminalBetweenPasses) {
  struct Size {
    int width, height;
  };
  Loop loop;
  for (Size s : {Size{100, 30}, Size{20, 3}, Size{0, 0}, Size{1, 1}, Size{40, 10},
                 Size{200, 60}}) {
    SCOPED_TRACE(::testing::Message() << s.width << "x" << s.height);
    loop.w.f.screen.Resize(s.width, s.height);
    ASSERT_TRUE(loop.Idle());  // drawn at the old size; the new one takes effect
    ASSERT_TRUE(loop.Idle());
    ASSERT_EQ(loop.w.f.screen.Width(), s.width);
    const Viewport v = ComputeViewport(s.width, s.height, At(40, 40));
    // Sizes too small for the map give an empty viewport with no '@' to find, so for them only the
    // passes are checked.
    if (v.cols > 0 && v.rows > 0) {
      EXPECT_EQ(loop.w.f.screen.At(40 - v.x0, 40 - v.y0).ch, U'@');
    }
  }
}

}  // namespace
}  // namespace mmo
