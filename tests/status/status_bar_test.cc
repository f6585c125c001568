/*
 * Tests the statusBar built by NewStatusBar. It shows the player's level and hp in rows 0 and 1,
 * and the target in rows 3 to 5, looked up in a shared NpcMapHolder. Money is in row 9, the tab
 * titles in row 10, and the selected tab's content from row 11. Clear blanks only the upper rows.
 * Tab and Esc leave the bar, left and right arrows change tabs with wrap-around, and other keys go
 * to the selected tab. A final test draws every tab at many sizes to check that writes and the
 * cursor stay on the screen.
 */
#include "client/status/status_bar.h"

#include <gtest/gtest.h>

#include <memory>

#include "client/status/inv_view.h"
#include "status_fixture.h"

namespace mmo {
namespace {

class StatusBarTest : public StatusTest {
 protected:
  StatusBarTest() {
    mmoproto::User& u = player().fields;
    u.set_lvl(7);
    u.set_hp(40);
    u.set_max_hp(50);
    // Money entries are read in order as copper, silver, gold and platinum, giving "5c 0s 12g 0p".
    for (int m : {5, 0, 12, 0}) u.add_money(m);
  }

  // Shared with the bar, which reads the target from it when drawing, so later changes to the map
  // are seen.
  std::shared_ptr<NpcMapHolder> npcs_ = std::make_shared<NpcMapHolder>();
  std::unique_ptr<statusBar> bar_ = NewStatusBar(ctx_, kWidth, npcs_);
};

TEST_F(StatusBarTest, RowsWithoutATarget) {
  bar_->Draw(kWidth, false);
  EXPECT_EQ(Row(kX, 0), " Lvl: 7");
  EXPECT_EQ(Row(kX, 1), " Hp: 40 / 50");
  EXPECT_EQ(Row(kX, 2), "");
  EXPECT_EQ(Row(kX, 3), " Target: None!");
  EXPECT_EQ(screen_.At(kX + 1, 3).fg, ui::color::kWhite);
  EXPECT_EQ(screen_.At(kX + 1, 3).bg, ui::color::kBlack);
  EXPECT_EQ(Row(kX, 4), "");
  EXPECT_EQ(Row(kX, 9), " 5c 0s 12g 0p");
  EXPECT_EQ(Text(kX, 10, 31), " Stats Combat   Inv   Equip    ");
}

TEST_F(StatusBarTest, RowsWithATarget) {
  NpcPtr rat = NewNpc(12, 0, "Rat");
  rat->set_rarity(2);
  rat->set_lvl(3);
  rat->set_hp(4);
  rat->set_max_hp(9);
  npcs_->map[12] = rat;
  player().fields.set_target(12);
  bar_->Draw(kWidth, false);
  EXPECT_EQ(Row(kX, 3), " Target: Rat");
  EXPECT_EQ(screen_.At(kX + 1, 3).fg, ui::color::kWhite);
  for (int i = 0; i < 3; ++i) {
    // Columns kX + 9 to kX + 11 hold "Rat", just after " Target: ". With rarity 2 they are drawn
    // bold blue.
    EXPECT_EQ(screen_.At(kX + 9 + i, 3).fg, ui::color::kBlue | ui::color::kBold);
    EXPECT_EQ(screen_.At(kX + 9 + i, 3).bg, ui::color::kBlack);
  }
  EXPECT_EQ(Row(kX, 4), " Lvl: 3");
  EXPECT_EQ(Row(kX, 5), " Hp: 4 / 9");
}

// Target 12 is absent from the map, so None! is shown and no level row follows.
TEST_F(StatusBarTest, ATargetMissingFromTheMapShowsNone) {
  player().fields.set_target(12);
  bar_->Draw(kWidth, false);
  EXPECT_EQ(Row(kX, 3), " Target: None!");
  EXPECT_EQ(Row(kX, 4), "");

  // The game screen refills the same holder for a new location.
  npcs_->map = {{12, NewNpc(12, 0, "Bat")}};
  // Clear removes the old target rows before the refilled map is drawn.
  bar_->Clear();
  bar_->Draw(kWidth, false);
  EXPECT_EQ(Row(kX, 3), " Target: Bat");
}

// An empty money list shows all four coins as zero, and a single entry fills only copper.
TEST_F(StatusBarTest, ShortMoneyListsShowZeroes) {
  player().fields.clear_money();
  bar_->Draw(kWidth, false);
  EXPECT_EQ(Row(kX, 9), " 0c 0s 0g 0p");
  player().fields.add_money(7);
  bar_->Draw(kWidth, false);
  EXPECT_EQ(Row(kX, 9), " 7c 0s 0g 0p");
}

TEST_F(StatusBarTest, ClearBlanksTheUpperRowsOnly) {
  NpcPtr rat = NewNpc(12, 0, "Rattlesnake");
  npcs_->map[12] = rat;
  player().fields.set_target(12);
  bar_->Draw(kWidth, false);
  bar_->Clear();
  for (int r = 0; r < 8; ++r) EXPECT_EQ(Row(kX, r), "") << "row " << r;
  // Cleared cells hold spaces, not empty characters.
  EXPECT_EQ(screen_.At(kX, 0).ch, U' ');
  EXPECT_EQ(Row(kX, 9), " 5c 0s 12g 0p");
  EXPECT_EQ(Row(kX, 10), " Stats Combat   Inv   Equip");
}

TEST_F(StatusBarTest, HandleKeys) {
  EXPECT_EQ(bar_->Handle(ui::Event::Key(ui::key::kTab)), ui::Widget::kNext);
  EXPECT_EQ(bar_->Handle(ui::Event::Key(ui::key::kEsc)), ui::Widget::kCancel);
  // Esc is not delayed by a recent attack.
  ctx_.lastAttacked = clock_.Now();  // the bar's Esc does not wait
  EXPECT_EQ(bar_->Handle(ui::Event::Key(ui::key::kEsc)), ui::Widget::kCancel);
  EXPECT_EQ(bar_->Handle(ui::Event::Key(ui::key::kArrowRight)), ui::Widget::kStay);
  EXPECT_EQ(bar_->tv.I, statusBar::kCombatTab);
  EXPECT_EQ(bar_->Handle(ui::Event::Key(ui::key::kArrowLeft)), ui::Widget::kStay);
  // Two lefts from Combat pass Stats and wrap around to the last title, Equip.
  EXPECT_EQ(bar_->Handle(ui::Event::Key(ui::key::kArrowLeft)), ui::Widget::kStay);
  EXPECT_EQ(bar_->tv.I, statusBar::kEquipTab);
  EXPECT_EQ(bar_->Handle(ui::Event::Char(U'x')), ui::Widget::kStay);
  EXPECT_EQ(bar_->Handle(ui::Event::Key(ui::key::kEnter)), ui::Widget::kStay);
}

TEST_F(StatusBarTest, KeysReachTheSelectedTab) {
  player().inv = {NewItem("a", "Axe"), NewItem("b", "Bow")};
  bar_->tv.I = statusBar::kInvTab;
  // With two items, up from the first selects the last, Index 1.
  bar_->Handle(ui::Event::Key(ui::key::kArrowUp));
  EXPECT_EQ(static_cast<invView&>(*bar_->tv.Tabs[statusBar::kInvTab].Content).Index, 1);
}

TEST_F(StatusBarTest, CombatIsTheSecondTab) {
  // Combat() returns the same widget the tab view draws as its second tab.
  EXPECT_EQ(&bar_->Combat(), bar_->tv.Tabs[statusBar::kCombatTab].Content.get());
  bar_->Combat().AddNpc(NewNpc(3, 0, "Wolf"));
  bar_->tv.I = statusBar::kCombatTab;
  bar_->Draw(kWidth, true);
  EXPECT_EQ(Row(kX, 11), " Target: Wolf");
  EXPECT_EQ(Text(kX, 10, 31), " Stats Combat   Inv   Equip    ");
  // The reversed cell at kX + 7 is the start of the selected title, Combat.
  EXPECT_EQ(screen_.At(kX + 7, 10).fg, ui::color::kReverse);  // the selected title
}

TEST_F(StatusBarTest, InventoryTabDrawsBelowTheTitles) {
  player().inv = {NewItem("a", "Axe")};
  bar_->tv.I = statusBar::kInvTab;
  bar_->Draw(kWidth, true);
  EXPECT_EQ(Row(kX, 12), " Name: Axe");
  EXPECT_EQ(screen_.At(kX + 3, 26).ch, U'A');
  // The focused inventory puts the cursor on the first letter of the selected item's name in its
  // list at row 26.
  EXPECT_EQ(screen_.CursorX(), kX + 3);
  EXPECT_EQ(screen_.CursorY(), 26);
}

// Every tab drawn with focus on screens down to nothing, with the bar made
// for a wider terminal than it is drawn on: the sanitizers catch any write
// outside the buffer, and the cursor never lands off the screen.
TEST(StatusBarSizes, DrawsInsideTheBufferAtAnySize) {
  const struct {
    int width, height;
  } sizes[] = {{0, 0}, {1, 1}, {5, 3}, {30, 10}, {31, 11}, {40, 12}, {200, 60}};
  for (const auto& size : sizes) {
    // Each size is tried with a bar built for that width and with one built for a 200-column
    // terminal.
    for (int made_for : {size.width, 200}) {
      ManualClock clock;
      ui::MemoryScreen screen(size.width, size.height);
      Loggers loggers = Loggers::ForFile(nullptr);
      Context ctx(clock, screen, loggers, nullptr, "127.0.0.1", 0);
      // Eighty records are more than any list area here can show.
      for (int i = 0; i < 80; ++i) ctx.player->inv.push_back(NewItem("i", "Item"));
      ctx.player->equip = std::make_shared<Equipment>();
      ctx.player->equip->At(mmoproto::Item::HEAD) = NewItem("h", "Helm");
      auto holder = std::make_shared<NpcMapHolder>();
      holder->map[1] = NewNpc(1, 0, "Rat");
      ctx.player->fields.set_target(1);
      auto bar = NewStatusBar(ctx, made_for, holder);
      bar->Combat().AddNpc(holder->map[1]);
      for (int tab = 0; tab < 4; ++tab) {
        bar->tv.I = tab;
        bar->Clear();
        // Both the bar and its tab view are cleared before each draw.
        bar->tv.Clear();
        bar->Draw(size.width, true);
        bar->Handle(ui::Event::Key(ui::key::kArrowUp));
        const int x = screen.CursorX(), y = screen.CursorY();
        // A cursor at (-1, -1) is hidden and counts as valid.
        const bool hidden = x == -1 && y == -1;
        const bool on_screen = x >= 0 && y >= 0 && x < size.width && y < size.height;
        EXPECT_TRUE(hidden || on_screen) << size.width << "x" << size.height << " tab " << tab;
      }
    }
  }
}

}  // namespace
}  // namespace mmo
