// The map: the viewport around the player, what each tile shows, drawing on
// terminals of every size, and the operations that move records between
// tiles.

#include <gtest/gtest.h>

#include "client/game/game_window.h"
#include "client/game/tile_map.h"
#include "client/status/colors.h"
#include "game/game_fixture.h"

namespace mmo {
namespace {

using testing::At;
using testing::GameWorld;

// The map never writes this cell, so any cell still equal to it after Draw was left alone.
constexpr ui::Cell kUntouched{'#', ui::color::kMagenta, ui::color::kMagenta};

void FillScreen(ui::Screen& screen) {
  for (size_t i = 0; i < screen.CellCount(); ++i) screen.Cells()[i] = kUntouched;
}

struct ViewportCase {
  const char* name;
  int width, height;
  int32_t pos;
  Viewport want;
  int screen_col, screen_row;  // where the player lands
};

TEST(ViewportTest, CentresOnThePlayerWhereTheEdgesAllow) {
  // Columns are the width minus 31, at most 160 (120 gives 89, 200 gives 160); at (80, 47) with
  // 80×30 the origin is (40, 32) and the player lands at (40, 15), while near an edge the origin
  // is pinned, e.g. 160 − 80 = 80 for (150, 10), putting the player at column 70.
  const ViewportCase cases[] = {
      {"top-left corner region", 120, 40, At(5, 3), {0, 0, 89, 30}, 5, 3},
      {"last tile", 200, 50, kMapTiles - 1, {0, 57, 160, 38}, 159, 37},
      {"right edge", 111, 40, At(150, 10), {80, 0, 80, 30}, 70, 10},
      {"middle", 111, 40, At(80, 47), {40, 32, 80, 30}, 40, 15},
  };
  for (const ViewportCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Viewport v = ComputeViewport(c.width, c.height, c.pos);
    EXPECT_EQ(v.x0, c.want.x0);
    EXPECT_EQ(v.y0, c.want.y0);
    EXPECT_EQ(v.cols, c.want.cols);
    EXPECT_EQ(v.rows, c.want.rows);

    GameWorld w(c.width, c.height);
    w.PlacePlayer(c.pos);
    FillScreen(w.f.screen);
    // Drawing focused also places the cursor on the player.
    w.state->window.Draw(c.width, /*focused=*/true);
    EXPECT_EQ(w.f.screen.At(c.screen_col, c.screen_row).ch, U'@');
    EXPECT_EQ(w.f.screen.CursorX(), c.screen_col);
    EXPECT_EQ(w.f.screen.CursorY(), c.screen_row);
  }
}

TEST(ViewportTest, EveryRowShowsExactlyTheViewportsColumns) {
  GameWorld w(111, 40);  // cols 80, rows 30
  w.PlacePlayer(At(150, 0));
  // Loot on the first and last column of the viewport in its first and
  // last rows, and just left of it.
  for (int32_t row : {0, 29}) {
    // With the origin at column 80, loot on column 79 is outside the viewport, so only the loot on
    // 80 and 159 shows, at screen columns 0 and 79.
    w.Tile(At(79, row)).Loot = true;
    w.Tile(At(80, row)).Loot = true;
    w.Tile(At(159, row)).Loot = true;
  }
  FillScreen(w.f.screen);
  w.state->window.Draw(111, false);
  for (int row = 0; row < 40; ++row) {
    SCOPED_TRACE(row);
    for (int col = 0; col < 111; ++col) {
      // Only the top-left 80×30 block may change, and every cell beyond it must still be
      // kUntouched.
      const bool inside = row < 30 && col < 80;
      EXPECT_EQ(w.f.screen.At(col, row) == kUntouched, !inside) << "column " << col;
    }
  }
  for (int row : {0, 29}) {
    EXPECT_EQ(w.f.screen.At(0, row).ch, U'L');
    EXPECT_EQ(w.f.screen.At(79, row).ch, U'L');
    EXPECT_EQ(w.f.screen.At(1, row).ch, U' ');
  }
  // Not focused: the cursor stays where it was.
  EXPECT_EQ(w.f.screen.CursorX(), -1);
}

TEST(ViewportTest, TerminalsTooSmallForTheMapDrawNothing) {
  struct Size {
    int width, height;
  };
  // Width 31 leaves no columns and height 3 no rows; either way the whole buffer stays untouched
  // and the cursor unset.
  for (Size s : {Size{31, 60}, Size{200, 3}, Size{1, 1}, Size{0, 0}, Size{31, 3}}) {
    SCOPED_TRACE(::testing::Message() << s.width << "x" << s.height);
    const Viewport v = ComputeViewport(s.width, s.height, 0);
    EXPECT_TRUE(v.cols == 0 || v.rows == 0);
    GameWorld w(s.width, s.height);
    w.PlacePlayer(At(10, 10));
    FillScreen(w.f.screen);
    w.state->window.Draw(s.width, true);
    for (size_t i = 0; i < w.f.screen.CellCount(); ++i) {
      EXPECT_EQ(w.f.screen.Cells()[i], kUntouched);
    }
    EXPECT_EQ(w.f.screen.CursorX(), -1);
  }
}

TEST(ViewportTest, SmallestMapIsOneTile) {
  GameWorld w(32, 4);  // cols 1, rows 1
  w.PlacePlayer(At(100, 50));
  FillScreen(w.f.screen);
  w.state->window.Draw(32, true);
  EXPECT_EQ(w.f.screen.At(0, 0).ch, U'@');
  EXPECT_EQ(w.f.screen.At(1, 0), kUntouched);
  EXPECT_EQ(w.f.screen.At(0, 1), kUntouched);
}

TEST(ViewportTest, AWidthLargerThanTheBufferStaysInside) {
  // The loop reads the size once per pass; a terminal that shrank since
  // then must not make the map write past the buffer.
  GameWorld w(60, 20);
  w.PlacePlayer(At(159, 94));
  FillScreen(w.f.screen);
  // Draw is asked for 400 columns on a 60-wide buffer; the viewport stays the one for 60, with the
  // player at its bottom-right because it stands on the last tile.
  w.state->window.Draw(400, true);
  const Viewport v = ComputeViewport(60, 20, At(159, 94));
  EXPECT_EQ(w.f.screen.At(v.cols - 1, v.rows - 1).ch, U'@');
}

// What a tile shows, by the first rule that applies.
TEST(TileDrawTest, PlayersHideNpcsAndNpcsHideLoot) {
  GameWorld w;
  w.PlacePlayer(At(0, 0));
  w.AddUser(2, At(1, 0), U'B');
  w.AddNpc(5, At(1, 0));                            // under a player
  w.Tile(At(1, 0)).Loot = true;
  NpcPtr was_target = w.AddNpc(6, At(2, 0));        // the target, on loot
  w.Tile(At(2, 0)).Loot = true;
  w.AddNpc(7, At(3, 0));                            // selected
  NpcPtr rare = w.AddNpc(8, At(4, 0));              // neither
  rare->set_rarity(1);
  w.Tile(At(5, 0)).Loot = true;                     // loot alone
  w.AddNpc(9, At(7, 0));                            // target and selected
  w.player().fields.set_target(6);
  // Select NPC 7: the combat list is 5, 6, 7, 8, 9.
  w.state->combat().NextTarget();
  w.state->combat().NextTarget();
  ASSERT_EQ(w.state->combat().TargetCount(), 7);

  struct Want {
    int col;
    char32_t ch;
    uint16_t fg;
  };
  // The helper draws row 0 and checks each wanted cell, and every background must be black.
  auto check = [&](const std::vector<Want>& wants) {
    w.state->window.Draw(200, true);
    for (const Want& want : wants) {
      SCOPED_TRACE(want.col);
      const ui::Cell& cell = w.f.screen.At(want.col, 0);
      EXPECT_EQ(cell.ch, static_cast<uint32_t>(want.ch));
      EXPECT_EQ(cell.fg, want.fg);
      EXPECT_EQ(cell.bg, ui::color::kBlack);
    }
  };
  // Column 1: the player hides NPC 5 and the loot; 2: the target is red over loot; 3: the selected
  // NPC is blue; 4: any other NPC takes its Color; 5: loot alone is a yellow 'L'; 6: an empty tile
  // is a white space.
  check({{1, U'B', ui::color::kWhite},
         {2, U'r', ui::color::kRed},
         {3, U'r', ui::color::kBlue},
         {4, U'r', Color(*rare)},
         {5, U'L', ui::color::kYellow},
         {6, U' ', ui::color::kWhite}});

  // The target that is also selected is red.
  w.player().fields.set_target(9);
  // Two more steps move the selection to 9, which is now the target too; 6, no longer the target,
  // falls back to its Color.
  w.state->combat().NextTarget();
  w.state->combat().NextTarget();
  ASSERT_EQ(w.state->combat().TargetCount(), 9);
  check({{7, U'r', ui::color::kRed}, {2, U'r', Color(*was_target)}});

  // Once the NPC is gone the loot shows.
  w.Tile(At(2, 0)).Npc.reset();
  check({{2, U'L', ui::color::kYellow}});
}

TEST(TileTest, FirstArrivalShowsUntilItLeaves) {
  GameWorld w;
  w.PlacePlayer(At(0, 0));
  // Both users share (3, 3), and the tile shows the first in its list.
  w.AddUser(2, At(3, 3), U'A');
  UserPtr second = w.AddUser(3, At(3, 3), U'B');
  w.state->window.Draw(200, false);
  EXPECT_EQ(w.f.screen.At(3, 3).ch, U'A');

  // Removing index 0 leaves the second user, which then shows.
  w.Tile(At(3, 3)).remove(0);
  w.state->window.Draw(200, false);
  EXPECT_EQ(w.f.screen.At(3, 3).ch, U'B');
  ASSERT_EQ(w.Tile(At(3, 3)).Users.size(), 1u);
  EXPECT_EQ(w.Tile(At(3, 3)).Users[0], second);
}

TEST(TileTest, RemoveKeepsTheOthersInOrder) {
  const std::vector<UserPtr> users = {std::make_shared<User>(), std::make_shared<User>(),
                                      std::make_shared<User>()};
  struct Case {
    size_t place;
    std::vector<size_t> left;
  };
  // Removing any one of three keeps the other two in their old order.
  for (const Case& c : {Case{0, {1, 2}}, Case{1, {0, 2}}, Case{2, {0, 1}}}) {
    tile t;
    t.Users = users;
    t.remove(c.place);
    ASSERT_EQ(t.Users.size(), c.left.size());
    for (size_t i = 0; i < c.left.size(); ++i) EXPECT_EQ(t.Users[i], users[c.left[i]]);
  }
  tile alone;
  alone.Users = {users[0]};
  alone.remove(0);
  EXPECT_TRUE(alone.Users.empty());
}

TEST(TileTest, JumpUserMovesTheVeryRecord) {
  std::vector<tile> map = FreshMap();
  auto user = std::make_shared<User>();
  // The copy is equal in value but a different object, so jumpUser must remove the record by
  // identity and leave the twin in place.
  auto twin = std::make_shared<User>(*user);  // equal, not the same
  user->fields.set_pos(At(5, 5));
  map[At(5, 5)].Users = {twin, user};

  EXPECT_TRUE(jumpUser(map, At(6, 5), user));
  EXPECT_EQ(user->fields.pos(), At(6, 5));
  ASSERT_EQ(map[At(5, 5)].Users.size(), 1u);
  EXPECT_EQ(map[At(5, 5)].Users[0], twin);
  ASSERT_EQ(map[At(6, 5)].Users.size(), 1u);
  EXPECT_EQ(map[At(6, 5)].Users[0], user);
}

TEST(TileTest, JumpUserRefusals) {
  std::vector<tile> map = FreshMap();
  auto user = std::make_shared<User>();
  user->fields.set_pos(At(5, 5));

  // Not on its tile: the position changes, no list does.
  EXPECT_FALSE(jumpUser(map, At(7, 7), user));
  // The false return still leaves the new position set on the record.
  EXPECT_EQ(user->fields.pos(), At(7, 7));
  EXPECT_TRUE(map[At(7, 7)].Users.empty());

  // Onto an unwalkable tile: it stays in its old tile's list.
  map[At(7, 7)].Users = {user};
  // An unwalkable target is refused, and the user stays listed on (7, 7).
  map[At(8, 7)].Walkable = false;
  EXPECT_FALSE(jumpUser(map, At(8, 7), user));
  EXPECT_EQ(map[At(7, 7)].Users.size(), 1u);
  EXPECT_TRUE(map[At(8, 7)].Users.empty());

  // Off the map: nothing changes.
  user->fields.set_pos(At(7, 7));
  // Each off-map index is refused without touching the position or any list.
  for (int32_t off : {-1, kMapTiles, -kMapTiles}) {
    EXPECT_FALSE(jumpUser(map, off, user));
    EXPECT_EQ(user->fields.pos(), At(7, 7));
    EXPECT_EQ(map[At(7, 7)].Users.size(), 1u);
  }
}

TEST(TileTest, MoveUserWithoutADirectionGoesToTheEndOfItsList) {
  std::vector<tile> map = FreshMap();
  auto user = std::make_shared<User>();
  auto other = std::make_shared<User>();
  user->fields.set_pos(At(5, 5));
  map[At(5, 5)].Users = {user, other};
  // 7 is not a direction code: moveUser still returns true, keeps the position and moves the user
  // to the end of its tile's list.
  EXPECT_TRUE(moveUser(map, 7, user));
  EXPECT_EQ(user->fields.pos(), At(5, 5));
  EXPECT_EQ(map[At(5, 5)].Users, (std::vector<UserPtr>{other, user}));
}

TEST(TileTest, MovesFollowTheDirectionCodes) {
  struct Case {
    int32_t dir;
    int32_t to;
  };
  const int32_t from = At(10, 10);
  // Codes 0 to 3 step up, right, down and left; 4 and -1 leave the position as it is but still
  // return true.
  for (Case c : {Case{0, At(10, 9)}, Case{1, At(11, 10)}, Case{2, At(10, 11)}, Case{3, At(9, 10)},
                 Case{4, from}, Case{-1, from}}) {
    SCOPED_TRACE(c.dir);
    std::vector<tile> map = FreshMap();
    auto user = std::make_shared<User>();
    user->fields.set_pos(from);
    map[from].Users = {user};
    EXPECT_TRUE(moveUser(map, c.dir, user));
    EXPECT_EQ(user->fields.pos(), c.to);
    EXPECT_EQ(map[c.to].Users, std::vector<UserPtr>{user});

    // The same code moves an NPC the same way, and its old tile is cleared only when the NPC
    // actually left it.
    auto npc = std::make_shared<mmoproto::Npc>();
    npc->set_pos(from);
    map[from].Npc = npc;
    EXPECT_TRUE(moveNpc(map, npc, c.dir));
    EXPECT_EQ(npc->pos(), c.to);
    EXPECT_EQ(map[c.to].Npc, npc);
    if (c.to != from) {
      EXPECT_EQ(map[from].Npc, nullptr);
    }
  }
}

TEST(TileTest, NpcsNeverLeaveTheMap) {
  struct Case {
    int32_t from, dir;
  };
  // Each step would leave the map: up from row 0, down from row 94, left from tile 0 and right
  // from the last tile; each is refused with nothing changed.
  for (Case c : {Case{At(3, 0), 0}, Case{At(3, 94), 2}, Case{0, 3}, Case{kMapTiles - 1, 1}}) {
    SCOPED_TRACE(c.from);
    std::vector<tile> map = FreshMap();
    auto npc = std::make_shared<mmoproto::Npc>();
    npc->set_pos(c.from);
    map[c.from].Npc = npc;
    EXPECT_FALSE(moveNpc(map, npc, c.dir));
    EXPECT_EQ(npc->pos(), c.from);
    EXPECT_EQ(map[c.from].Npc, npc);
  }
  std::vector<tile> map = FreshMap();
  auto npc = std::make_shared<mmoproto::Npc>();
  map[0].Npc = npc;
  // jumpNpc refuses positions at or beyond kMapTiles and below 0, leaving the NPC on tile 0.
  EXPECT_FALSE(jumpNpc(map, npc, kMapTiles));
  EXPECT_FALSE(jumpNpc(map, npc, -1));
  EXPECT_EQ(npc->pos(), 0);
  EXPECT_EQ(map[0].Npc, npc);
}

TEST(TileTest, JumpNpcClearsWhicheverNpcItsTileShowed) {
  std::vector<tile> map = FreshMap();
  auto npc = std::make_shared<mmoproto::Npc>();
  auto shown = std::make_shared<mmoproto::Npc>();
  npc->set_pos(At(4, 4));
  // The old tile holds a different NPC than the one jumping; jumpNpc clears it anyway, going by
  // the jumper's position, not by identity.
  map[At(4, 4)].Npc = shown;
  EXPECT_TRUE(jumpNpc(map, npc, At(9, 9)));
  EXPECT_EQ(map[At(4, 4)].Npc, nullptr);
  EXPECT_EQ(map[At(9, 9)].Npc, npc);
  EXPECT_EQ(npc->pos(), At(9, 9));
}

}  // namespace
}  // namespace mmo
