/*
 * Tests the widgets on a MemoryScreen. Probe stands in for tab content: it records each Clear,
 * Draw and Handle call and answers a chosen result code, so a test can tell which tab a call
 * reached. TabFixture builds a TabView over one Probe per title, 31 cells wide by default. The
 * TabView cases cover title layout, reverse video on the focused selection, arrow switching that
 * wraps and blanks the view's rectangle, and forwarding of other keys. The Input cases cover
 * result codes, editing at the end of the text and drawing over the field's whole width.
 */
#include "ui/widget.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/memory_screen.h"

namespace mmo::ui {
namespace {

constexpr Cell kSentinel{'#', color::kGreen, color::kGreen};
constexpr Cell kBlank{};
// The colours a focused Input and a focused selected tab use.
constexpr Cell kReverseBlank{0, color::kReverse, color::kReverse};

void Fill(MemoryScreen& screen) {
  std::fill(screen.Cells(), screen.Cells() + screen.CellCount(), kSentinel);
}

// A tab content that records how it was called and answers a set code.
struct Probe final : Widget {
  void Clear() override { ++clears; }
  void Draw(int width, bool focused) override { draws.push_back({width, focused}); }
  int Handle(const Event& ev) override {
    // Only the key code is kept; a character event records 0, as OtherKeysGoToTheSelectedTab
    // expects.
    handled.push_back(ev.key);
    return answer;
  }
  std::u32string Runes() const override { return U"content"; }

  struct DrawCall {
    int width;
    bool focused;
  };
  int clears = 0;
  std::vector<DrawCall> draws;
  std::vector<uint16_t> handled;
  int answer = Widget::kStay;
};

// A TabView over probes; probe(i) is the content of tab i.
struct TabFixture {
  TabFixture(MemoryScreen& screen, std::vector<std::u32string> titles, int x = 0, int y = 0,
             int width = 31, int height = 3) {
    std::vector<Tab> tabs;
    for (std::u32string& title : titles) {
      auto content = std::make_unique<Probe>();
      // Raw pointers stay usable after the contents move into the Tabs and on into the view, which
      // the fixture holds.
      probes.push_back(content.get());
      tabs.emplace_back(std::move(title), std::move(content));
    }
    view = std::make_unique<TabView>(screen, std::move(tabs), x, y, width, height);
  }
  std::vector<Probe*> probes;
  std::unique_ptr<TabView> view;
};

TEST(TabViewTest, FourTabsAreSevenCellsWideWithCentredTitles) {
  MemoryScreen screen(40, 3);
  Fill(screen);
  // Four tabs in width 31 get 31 / 4 = 7 cells each, 28 in all, starting at x 2 of row 1.
  TabFixture f(screen, {U"Stats", U"Combat", U"Inv", U"Equip"}, 2, 1);
  f.view->Draw(40, false);
  EXPECT_EQ(screen.Text(2, 1, 28), " Stats Combat   Inv   Equip ");
  // Centring offsets: Stats leaves 2 spare, so 1; Combat 1 spare, so 0; Inv 4, so 2; Equip 2, so
  // 1.
  const int starts[] = {1, 0, 2, 1};
  const char32_t firsts[] = {U'S', U'C', U'I', U'E'};
  for (int t = 0; t < 4; ++t) {
    const int x = 2 + 7 * t;
    for (int i = 0; i < starts[t]; ++i) EXPECT_EQ(screen.At(x + i, 1), kBlank) << t;
    EXPECT_EQ(screen.At(x + starts[t], 1), (Cell{firsts[t], 0, 0})) << t;
  }
  // 2 + 28 = 30 is the first cell past the row, so x 29 is its last.
  EXPECT_EQ(screen.At(29, 1), kBlank);     // the row covers 28 cells ...
  EXPECT_EQ(screen.At(30, 1), kSentinel);  // ... and no more
  EXPECT_EQ(screen.At(1, 1), kSentinel);
  // Only the selected tab, 0 at first, is drawn, with the width and focus the view was given.
  ASSERT_EQ(f.probes[0]->draws.size(), 1u);
  EXPECT_EQ(f.probes[0]->draws[0].width, 40);
  EXPECT_FALSE(f.probes[0]->draws[0].focused);
  EXPECT_TRUE(f.probes[1]->draws.empty());
}

TEST(TabViewTest, TabWidthIs31DividedByTheNumberOfTabs) {
  const struct {
    int tabs;
    int width;
  } cases[] = {{1, 31}, {2, 15}, {3, 10}, {4, 7}};
  for (const auto& c : cases) {
    MemoryScreen screen(40, 1);
    Fill(screen);
    std::vector<std::u32string> titles(static_cast<size_t>(c.tabs), U"T");
    TabFixture f(screen, titles);
    f.view->Draw(40, false);
    const int covered = c.tabs * c.width;
    EXPECT_EQ(screen.At(covered - 1, 0), kBlank) << c.tabs;
    EXPECT_EQ(screen.At(covered, 0), kSentinel) << c.tabs;
    // A one-letter title has (width - 1) / 2 blanks before it, e.g. 7 for width 15.
    EXPECT_EQ(screen.At((c.width - 1) / 2, 0).ch, U'T') << c.tabs;
  }
}

TEST(TabViewTest, LongTitlesAreCutToTheTabWidth) {
  MemoryScreen screen(40, 1);
  TabFixture f(screen, {U"Inventory", U"Equipment", U"1234567", U"x"});
  f.view->Draw(40, false);
  // With tabs 7 wide, Inventory and Equipment lose their last two letters and 1234567 just fits.
  EXPECT_EQ(screen.Text(0, 0, 21), "InventoEquipme1234567");
}

TEST(TabViewTest, FocusedSelectedTabStandsInReverseVideo) {
  MemoryScreen screen(40, 1);
  TabFixture f(screen, {U"Stats", U"Combat", U"Inv", U"Equip"});
  f.view->I = 2;
  f.view->Draw(40, true);
  for (int x = 0; x < 28; ++x) {
    // Tab 2 covers x 14 to 20 (2 * 7 up to 3 * 7 - 1); only it is reversed, and only while
    // focused.
    const uint16_t want = x >= 14 && x < 21 ? color::kReverse : color::kDefault;
    EXPECT_EQ(screen.At(x, 0).fg, want) << x;
    EXPECT_EQ(screen.At(x, 0).bg, want) << x;
  }
  EXPECT_EQ(screen.Text(14, 0, 7), "  Inv  ");
  ASSERT_EQ(f.probes[2]->draws.size(), 1u);
  EXPECT_TRUE(f.probes[2]->draws[0].focused);

  // Drawn unfocused, every title cell goes back to default colours.
  f.view->Draw(40, false);
  for (int x = 0; x < 28; ++x) EXPECT_EQ(screen.At(x, 0).fg, color::kDefault) << x;
}

TEST(TabViewTest, ArrowsSwitchTabsWithWrapAndClearTheRectangle) {
  MemoryScreen screen(40, 6);
  // Three tabs in a 5 x 2 rectangle at x 3, y 1, so cells x 3 to 7 on rows 1 and 2 are the ones
  // cleared.
  TabFixture f(screen, {U"A", U"B", U"C"}, 3, 1, 5, 2);
  const struct {
    uint16_t key;
    int want;
  } steps[] = {{key::kArrowRight, 1},
               {key::kArrowRight, 2},
               {key::kArrowRight, 0},
               {key::kArrowLeft, 2},
               {key::kArrowLeft, 1}};
  for (const auto& s : steps) {
    // Refilled each step, so a blank cell can only come from this key's clear.
    Fill(screen);
    EXPECT_EQ(f.view->Handle(Event::Key(s.key)), Widget::kStay);
    EXPECT_EQ(f.view->I, s.want);
    // The view's Runes is the selected tab's title, whereas Tab::Runes returns its content's.
    EXPECT_EQ(f.view->Runes(), std::u32string(1, U'A' + s.want));
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 40; ++x) {
        const bool inside = y >= 1 && y < 3 && x >= 3 && x < 8;
        EXPECT_EQ(screen.At(x, y), inside ? kBlank : kSentinel) << x << "," << y;
      }
    }
  }
  // The view handles arrows itself and never passes them to content.
  for (Probe* p : f.probes) EXPECT_TRUE(p->handled.empty());
}

TEST(TabViewTest, SingleTabStaysSelectedButStillClears) {
  MemoryScreen screen(10, 2);
  TabFixture f(screen, {U"Only"}, 0, 0, 10, 2);
  for (uint16_t k : {key::kArrowLeft, key::kArrowRight}) {
    Fill(screen);
    EXPECT_EQ(f.view->Handle(Event::Key(k)), Widget::kStay);
    EXPECT_EQ(f.view->I, 0);
    // With one tab both arrows keep selection 0, yet the whole 10 x 2 rectangle, up to cell (9,
    // 1), is still blanked.
    EXPECT_EQ(screen.At(9, 1), kBlank);
  }
}

TEST(TabViewTest, OtherKeysGoToTheSelectedTab) {
  MemoryScreen screen(40, 2);
  TabFixture f(screen, {U"A", U"B"});
  f.view->I = 1;
  // Enter reaches probe 1, whose default kStay comes back; after its answer changes, the view
  // returns kNext, the tab's answer.
  EXPECT_EQ(f.view->Handle(Event::Key(key::kEnter)), Widget::kStay);
  f.probes[1]->answer = Widget::kNext;
  EXPECT_EQ(f.view->Handle(Event::Char('w')), Widget::kNext);
  EXPECT_EQ(f.probes[1]->handled, (std::vector<uint16_t>{key::kEnter, 0}));
  EXPECT_TRUE(f.probes[0]->handled.empty());
}

TEST(TabViewTest, OutOfRangeSelectionIsHarmless) {
  MemoryScreen screen(40, 2);
  TabFixture f(screen, {U"A", U"B"});
  // A selection past the last tab makes Draw and Handle do nothing and Runes empty; right arrow
  // from 5 with two tabs lands on 1.
  f.view->I = 5;
  f.view->Draw(40, true);
  EXPECT_EQ(f.view->Handle(Event::Key(key::kEnter)), Widget::kStay);
  EXPECT_EQ(f.view->Runes(), U"");
  EXPECT_EQ(f.view->Handle(Event::Key(key::kArrowRight)), Widget::kStay);
  EXPECT_EQ(f.view->I, 1);
}

TEST(TabTest, ForwardsToItsContent) {
  auto content = std::make_unique<Probe>();
  Probe* probe = content.get();
  Tab tab(U"Title", std::move(content));
  probe->answer = Widget::kCancel;
  // Tab passes Handle, Runes, Clear and Draw straight through to its content.
  EXPECT_EQ(tab.Handle(Event::Key(key::kEsc)), Widget::kCancel);
  EXPECT_EQ(tab.Runes(), U"content");
  tab.Clear();
  tab.Draw(80, true);
  EXPECT_EQ(probe->clears, 1);
  ASSERT_EQ(probe->draws.size(), 1u);
  EXPECT_EQ(probe->draws[0].width, 80);
}

TEST(InputTest, KeysGiveTheirResultCodes) {
  const struct {
    Event ev;
    int want;
  } cases[] = {
      {Event::Key(key::kEnter), Widget::kSubmit},
      {Event::Key(key::kEsc), Widget::kCancel},
      {Event::Key(key::kArrowDown), Widget::kNext},
      {Event::Key(key::kArrowUp), Widget::kPrevious},
      {Event::Key(key::kTab), Widget::kStay},
      {Event::Key(key::kArrowLeft), Widget::kStay},
      {Event::Key(key::kArrowRight), Widget::kStay},
      {Event::Key(key::kBackspace), Widget::kStay},
      {Event::Key(key::kBackspace2), Widget::kStay},
      {Event::Key(key::kSpace), Widget::kStay},
      {Event::Char('x'), Widget::kStay},
  };
  MemoryScreen screen(20, 2);
  for (bool editable : {false, true}) {
    for (const auto& c : cases) {
      // A fresh field for each case, so earlier edits cannot carry over.
      Input field(screen, U"ok", 0, 0, 5, editable, false);
      EXPECT_EQ(field.Handle(c.ev), c.want) << editable << " key " << c.ev.key;
    }
  }
}

TEST(InputTest, FixedFieldIgnoresTyping) {
  MemoryScreen screen(20, 2);
  Input button(screen, U"OK", 0, 0, 5, false, false);
  for (const Event& ev : {Event::Char('x'), Event::Key(key::kSpace), Event::Key(key::kBackspace),
                          Event::Key(key::kBackspace2)}) {
    button.Handle(ev);
  }
  // A field that is not editable keeps its text through characters, Space and both backspaces.
  EXPECT_EQ(button.Runes(), U"OK");
}

TEST(InputTest, EditingHappensAtTheEndOnly) {
  MemoryScreen screen(20, 2);
  // Width 4 is also the field's capacity: typing stops at four code points.
  Input field(screen, U"", 0, 0, 4, true, false);
  EXPECT_EQ(field.Handle(Event::Key(key::kBackspace2)), Widget::kStay);  // empty: nothing
  EXPECT_EQ(field.Runes(), U"");
  field.Handle(Event::Char(U'\u00e9'));
  field.Handle(Event::Key(key::kSpace));
  field.Handle(Event::Char('b'));
  // The left arrow moves no insertion point, so c still goes on the end.
  field.Handle(Event::Key(key::kArrowLeft));  // no cursor to move
  field.Handle(Event::Char('c'));
  EXPECT_EQ(field.Runes(), U"\u00e9 bc");
  // Already four code points (é, space, b, c), so d and Space are dropped and still answer kStay.
  EXPECT_EQ(field.Handle(Event::Char('d')), Widget::kStay);  // full: dropped
  EXPECT_EQ(field.Handle(Event::Key(key::kSpace)), Widget::kStay);
  EXPECT_EQ(field.Runes(), U"\u00e9 bc");
  // Each backspace code removes one code point from the end: c, then b.
  field.Handle(Event::Key(key::kBackspace));   // Ctrl+H
  field.Handle(Event::Key(key::kBackspace2));  // the Backspace key
  EXPECT_EQ(field.Runes(), U"\u00e9 ");
  field.Clear();
  EXPECT_EQ(field.Runes(), U"");
}

struct DrawCase {
  const char* name;
  std::u32string text;
  bool pw;
  bool focused;
  std::u32string shown;  // the field's cells, Width of them
  int cursor_x;          // -1: left where it was
};

TEST(InputTest, DrawCoversTheWholeWidth) {
  const DrawCase cases[] = {
      {"plain", U"ab", false, false, std::u32string(U"ab\0\0\0", 5), -1},
      {"focused", U"ab", false, true, std::u32string(U"ab\0\0\0", 5), 2 + 2},
      {"empty focused", U"", false, true, std::u32string(5, 0), 2},
      {"full focused", U"abcde", false, true, U"abcde", 2 + 5},
      {"masked", U"abc", true, true, std::u32string(U"\u2022\u2022\u2022\0\0", 5), 2 + 3},
      {"longer than the field", U"abcdefg", false, true, U"abcde", 2 + 7},
  };
  for (const DrawCase& c : cases) {
    MemoryScreen screen(12, 3);
    Fill(screen);
    // The cursor is parked at -1, -1 so an unfocused draw can be seen to leave it there.
    screen.SetCursor(-1, -1);
    Input field(screen, c.text, 2, 1, 5, true, c.pw);
    field.Draw(12, c.focused);
    const uint16_t colour = c.focused ? color::kReverse : color::kDefault;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(screen.At(2 + i, 1), (Cell{c.shown[static_cast<size_t>(i)], colour, colour}))
          << c.name << " cell " << i;
    }
    // The cells just left and right of the field keep the sentinel, so Draw writes exactly 5
    // cells.
    EXPECT_EQ(screen.At(1, 1), kSentinel) << c.name;
    EXPECT_EQ(screen.At(7, 1), kSentinel) << c.name;
    EXPECT_EQ(screen.CursorX(), c.cursor_x) << c.name;
    EXPECT_EQ(screen.CursorY(), c.cursor_x < 0 ? -1 : 1) << c.name;
    // Drawing, masked or not, leaves the text itself unchanged.
    EXPECT_EQ(field.Runes(), c.text) << c.name;
  }
}

}  // namespace
}  // namespace mmo::ui
