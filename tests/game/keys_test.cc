// The map's keys: walking with its cooldown and the map's edges, targeting,
// picking up loot, the logout check and the focus codes.

#include <gtest/gtest.h>

#include "client/game/game_window.h"
#include "game/game_fixture.h"

namespace mmo {
namespace {

using testing::At;
using testing::GameWorld;
using testing::Wire;

// The frame of a message kind with the given body bytes.
template <typename T>
std::string Frame(const std::string& body) {
  // The frame is one byte of the kind's type code, one byte of body length, then the body, so a
  // 2-byte body gives a 4-byte frame; the bodies used here all fit in one length byte.
  std::string frame(1, static_cast<char>(TypeCodeOf<T>()));
  frame += static_cast<char>(body.size());
  return frame + body;
}

// A player with agi 10 and dex 10 (310 ms between steps), connected.
struct Keys {
  // The wire is built on the world's context, so every frame the window writes in these tests can
  // be read back through it.
  explicit Keys(int32_t pos) : wire(w.ctx) {
    w.player().fields.set_agi(10);
    w.player().fields.set_dex(10);
    w.PlacePlayer(pos);
  }
  // Arrow keys, Esc, Tab and Enter arrive as key events and letters as char events; both return
  // the window's focus code, such as kStay.
  int Press(uint16_t key) { return w.state->window.Handle(ui::Event::Key(key)); }
  int Type(char32_t ch) { return w.state->window.Handle(ui::Event::Char(ch)); }
  int32_t pos() { return w.player().fields.pos(); }

  GameWorld w;
  Wire wire;
};

TEST(WalkTest, EachArrowWritesItsMoveAndSteps) {
  struct Case {
    uint16_t key;
    std::string body;  // dir 0 is left out of the encoding
    int32_t to;
  };
  const Case cases[] = {
      {ui::key::kArrowUp, "", At(50, 49)},
      {ui::key::kArrowRight, std::string("\x18\x01", 2), At(51, 50)},
      {ui::key::kArrowDown, std::string("\x18\x02", 2), At(50, 51)},
      {ui::key::kArrowLeft, std::string("\x18\x03", 2), At(49, 50)},
  };
  // Each case builds a fresh player at (50, 50), so no move cooldown carries over from one
  // direction to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    Keys k(At(50, 50));
    EXPECT_EQ(k.Press(c.key), ui::Widget::kStay);
    EXPECT_EQ(k.wire.Bytes(), Frame<mmoproto::Move>(c.body));
    EXPECT_EQ(k.pos(), c.to);
    // The step moves the shared player record from the old tile's list to the new one, and the old
    // tile must be left with no users.
    EXPECT_EQ(k.w.Tile(c.to).Users, std::vector<UserPtr>{k.w.ctx.player});
    EXPECT_TRUE(k.w.Tile(At(50, 50)).Users.empty());
    // A step counts as activity: it resets the keep-alive time and starts the move cooldown at the
    // same instant.
    EXPECT_EQ(k.w.ctx.lastPing, k.w.ctx.Now());
    EXPECT_EQ(k.w.ctx.cooldowns.Last(action::kMove), k.w.ctx.Now());
  }
}

TEST(WalkTest, TheCooldownHoldsBackEarlyPresses) {
  struct Case {
    int32_t agi, dex;
    std::vector<int> press_at_ms;
    size_t moves;
  };
  // The expected counts fit a wait of 330 ms minus agi minus dex, floored at zero: 10 + 10 gives
  // 310 ms, so a press at 309 is held back and one at 310 steps; 200 + 140 and 165 + 165 give 0,
  // so presses at the same instant all step.
  const Case cases[] = {
      {10, 10, {0, 100}, 1},
      {10, 10, {0, 309, 310}, 2},
      {10, 10, {0, 200, 400}, 2},  // a held-back press does not restart the wait
      {200, 140, {0, 0, 0}, 3},
      {165, 165, {0, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.agi << "+" << c.dex << " #" << c.press_at_ms.size());
    Keys k(At(20, 50));
    k.w.player().fields.set_agi(c.agi);
    k.w.player().fields.set_dex(c.dex);
    const TimePoint start = k.w.ctx.Now();
    // Each press time is an offset from the first press, set on the manual clock.
    for (int ms : c.press_at_ms) {
      k.w.f.clock.Set(start + Millis(ms));
      k.Press(ui::key::kArrowRight);
    }
    EXPECT_EQ(k.wire.Frames().size(), c.moves);
    // Every accepted press steps one tile right from column 20, so the column is 20 plus the
    // number of frames.
    EXPECT_EQ(k.pos(), At(20 + static_cast<int32_t>(c.moves), 50));
  }
}

TEST(WalkTest, AHeldBackPressChangesNothing) {
  Keys k(At(20, 50));
  k.Press(ui::key::kArrowRight);
  // Reading the bytes drains the first Move frame, so the last check sees only what the held-back
  // press wrote.
  k.wire.Bytes();
  const TimePoint first = k.w.ctx.Now();
  k.w.f.clock.Advance(Millis(100));
  k.Press(ui::key::kArrowRight);
  // The refused press moves neither the keep-alive time nor the cooldown start to its own time,
  // and writes no frame.
  EXPECT_EQ(k.w.ctx.lastPing, first);
  EXPECT_EQ(k.w.ctx.cooldowns.Last(action::kMove), first);
  EXPECT_EQ(k.wire.Bytes(), "");
}

TEST(WalkTest, AtTheMapsEdgesTheMoveIsWrittenButNoStepTaken) {
  struct Case {
    const char* name;
    int32_t from;
    uint16_t key;
    int32_t to;
  };
  // The map is 160 columns by 95 rows; a step off it still writes the Move and starts the
  // cooldown, but the player stays on its tile.
  const Case cases[] = {
      {"left in column 0", At(0, 30), ui::key::kArrowLeft, At(0, 30)},
      {"up in row 0", At(30, 0), ui::key::kArrowUp, At(30, 0)},
      {"down in row 94", At(30, 94), ui::key::kArrowDown, At(30, 94)},
      {"right in column 159", At(159, 30), ui::key::kArrowRight, At(159, 30)},
      {"right in column 158", At(158, 30), ui::key::kArrowRight, At(159, 30)},
      {"down in row 93", At(30, 93), ui::key::kArrowDown, At(30, 94)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keys k(c.from);
    k.Press(c.key);
    EXPECT_EQ(k.wire.Frames().size(), 1u);
    EXPECT_EQ(k.pos(), c.to);
    EXPECT_EQ(k.w.Tile(c.to).Users, std::vector<UserPtr>{k.w.ctx.player});
    EXPECT_EQ(k.w.ctx.cooldowns.Last(action::kMove), k.w.ctx.Now());
  }
}

// The first press reaches column 159; the second, 310 ms later and so past the cooldown, is
// written but cannot step further.
TEST(WalkTest, SecondPressAtTheEdgeWritesButDoesNotStep) {
  Keys k(At(158, 30));
  k.Press(ui::key::kArrowRight);
  k.w.f.clock.Advance(Millis(310));
  k.Press(ui::key::kArrowRight);
  EXPECT_EQ(k.wire.Frames().size(), 2u);
  EXPECT_EQ(k.pos(), At(159, 30));
}

TEST(TargetKeyTest, TogglesTheSelectedNpcAsTarget) {
  Keys k(At(10, 10));
  k.w.AddNpc(3, At(12, 10));
  k.w.AddNpc(7, At(13, 10));
  k.Type('w');  // select NPC 7
  // TargetCount reports the selected NPC's count, which the next 'a' sets as the player's target.
  ASSERT_EQ(k.w.state->combat().TargetCount(), 7);

  EXPECT_EQ(k.Type('a'), ui::Widget::kStay);
  EXPECT_EQ(k.w.player().fields.target(), 7);
  EXPECT_EQ(k.wire.Bytes(), Frame<mmoproto::Target>("\x08\x07"));

  // 332 ms after the first 'a' the second is held back; 1 ms more reaches 333 ms, where 'a' clears
  // the target and sends an empty Target body.
  k.w.f.clock.Advance(Millis(332));
  k.Type('a');
  EXPECT_EQ(k.w.player().fields.target(), 7);
  EXPECT_EQ(k.wire.Bytes(), "");

  k.w.f.clock.Advance(Millis(1));
  k.Type('a');
  EXPECT_EQ(k.w.player().fields.target(), 0);
  EXPECT_EQ(k.wire.Bytes(), Frame<mmoproto::Target>(""));
}

// With no NPC to select, 'a' clears the existing target and still writes the empty Target frame.
TEST(TargetKeyTest, AnEmptyListClearsTheTarget) {
  Keys k(At(10, 10));
  k.w.player().fields.set_target(5);
  k.Type('a');
  EXPECT_EQ(k.w.player().fields.target(), 0);
  EXPECT_EQ(k.wire.Bytes(), Frame<mmoproto::Target>(""));
}

TEST(TargetKeyTest, OtherKeysDoNothing) {
  // Capitals, other letters and digits leave target, wire and position alone, even with an NPC in
  // reach and loot underfoot.
  for (char32_t ch : {U'A', U'S', U'x', U'1'}) {
    Keys k(At(10, 10));
    k.w.AddNpc(7, At(12, 10));
    k.w.Tile(At(10, 10)).Loot = true;
    EXPECT_EQ(k.Type(ch), ui::Widget::kStay);
    EXPECT_EQ(k.w.player().fields.target(), 0);
    EXPECT_EQ(k.wire.Bytes(), "");
    EXPECT_EQ(k.pos(), At(10, 10));
  }
}

TEST(LootKeyTest, PicksUpOnlyWhereLootLies) {
  Keys k(At(10, 10));
  // With no loot on the player's tile 's' writes nothing and leaves the loot cooldown at its
  // default time point.
  k.Type('s');
  EXPECT_EQ(k.wire.Bytes(), "");
  EXPECT_EQ(k.w.ctx.cooldowns.Last(action::kLoot), TimePoint());

  // Accepted at once: the refused press did not start the wait.
  k.w.Tile(At(10, 10)).Loot = true;
  k.Type('s');
  EXPECT_EQ(k.wire.Bytes(), Frame<mmoproto::Loot>(""));
  EXPECT_TRUE(k.w.Tile(At(10, 10)).Loot);  // the server's answer clears it

  // After an accepted pickup the next needs 667 ms: at 666 the press is refused, at 667 the Loot
  // frame is sent.
  k.w.f.clock.Advance(Millis(666));
  k.Type('s');
  EXPECT_EQ(k.wire.Bytes(), "");
  k.w.f.clock.Advance(Millis(1));
  k.Type('s');
  EXPECT_EQ(k.wire.Bytes(), Frame<mmoproto::Loot>(""));
}

TEST(LogoutKeyTest, WaitsAMinuteAfterTheLastHit) {
  struct Case {
    const char* name;
    std::optional<Duration> since_hit;  // none: never hit
    int result;
    const char* line;
  };
  // The wait counts from lastAttacked; the expected seconds are the rest of 60 s rounded up, e.g.
  // 60 − 10.5 = 49.5 gives 50 and 60 − 59.5 = 0.5 gives 1; at 60 s or with no hit at all Esc
  // returns kCancel.
  const Case cases[] = {
      {"never hit", std::nullopt, ui::Widget::kCancel, nullptr},
      {"hit 10.5 s ago", Millis(10500), ui::Widget::kStay, "You must wait 50 seconds to logout."},
      {"hit just now", Millis(200), ui::Widget::kStay, "You must wait 60 seconds to logout."},
      {"hit 59.5 s ago", Millis(59500), ui::Widget::kStay, "You must wait 1 seconds to logout."},
      {"hit 60 s ago", Millis(60000), ui::Widget::kCancel, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keys k(At(10, 10));
    if (c.since_hit) {
      // Setting lastAttacked to now and then advancing the clock puts the hit since_hit in the
      // past.
      k.w.ctx.lastAttacked = k.w.ctx.Now();
      k.w.f.clock.Advance(*c.since_hit);
    }
    // The log size is taken before the press so the cancel cases can show that Esc added no line.
    const size_t lines = k.w.ctx.messageLog.Size();
    EXPECT_EQ(k.Press(ui::key::kEsc), c.result);
    if (c.line != nullptr) {
      EXPECT_EQ(k.w.f.LogLine(0), c.line);
    } else {
      EXPECT_EQ(k.w.ctx.messageLog.Size(), lines);
    }
    // In every case the key handler itself writes nothing to the wire, kCancel included.
    EXPECT_EQ(k.wire.Bytes(), "");
  }
}

TEST(FocusKeyTest, TabAndEnterGiveTheFocusCodes) {
  Keys k(At(10, 10));
  // Tab gives kPrevious and Enter kNext; the loop turns these codes into focus changes.
  EXPECT_EQ(k.Press(ui::key::kTab), ui::Widget::kPrevious);
  EXPECT_EQ(k.Press(ui::key::kEnter), ui::Widget::kNext);
}

TEST(MovementCooldownTest, ShrinksWithAgilityAndDexterity) {
  // Each point of agi or dex takes 1 ms off 330 ms, down to 0: 10 + 10 gives 310, -10 + 0 gives
  // 340, and 200 + 140 gives 0 rather than -10.
  EXPECT_EQ(MovementCooldown(10, 10), Millis(310));
  EXPECT_EQ(MovementCooldown(0, 0), Millis(330));
  EXPECT_EQ(MovementCooldown(200, 140), Millis(0));
  EXPECT_EQ(MovementCooldown(INT32_MAX, INT32_MAX), Millis(0));
  EXPECT_EQ(MovementCooldown(-10, 0), Millis(340));
}

}  // namespace
}  // namespace mmo
