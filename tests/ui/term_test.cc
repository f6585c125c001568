/*
 * Tests the screen-writing helpers against a MemoryScreen, with cells addressed by a flat index, y
 * times width plus x. TermTest fills its 10 x 3 screen with a sentinel, so Untouched counts the
 * cells a helper left alone out of 30. The cases show writes running on from row to row, being cut
 * at the buffer's end, skipping indices below zero and placing one code point in each cell.
 */
#include "ui/term.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/memory_screen.h"

namespace mmo::ui {
namespace {

constexpr Cell kSentinel{'#', color::kGreen, color::kGreen};

// A screen whose every cell holds a sentinel, so that a test sees exactly
// which cells a helper wrote.
class TermTest : public ::testing::Test {
 protected:
  void Fill(MemoryScreen& screen) {
    std::fill(screen.Cells(), screen.Cells() + screen.CellCount(), kSentinel);
  }
  void SetUp() override { Fill(screen_); }

  int Untouched() const {
    int n = 0;
    for (size_t i = 0; i < screen_.CellCount(); ++i) n += screen_.Cells()[i] == kSentinel;
    return n;
  }

  MemoryScreen screen_{10, 3};
};

TEST(PrintfTest, UsesPrintfFormatting) {
  MemoryScreen s(40, 3);
  // On the 40-wide screen, indices 0, 40 and 80 start rows 0, 1 and 2.
  Printf(s, 0, " Hp:  %-3d  [%08d/%08d]", 7, 120, 5000);
  Printf(s, 40, "Pow: % 5d        Def: % 5d", 42, -3);
  Printf(s, 80, "%d%% of %s", 50,
         "Gr\xc3\xbc\xc3\x9f"
         "e");
  // %-3d pads 7 on the right to three cells; %08d pads with zeros to eight digits.
  EXPECT_EQ(s.Text(0, 0, 31), " Hp:  7    [00000120/00005000] ");
  EXPECT_EQ(s.Text(0, 1, 30), "Pow:    42        Def:    -3  ");
  // One cell per code point: the 12 characters fill 12 cells.
  EXPECT_EQ(s.Text(0, 2, 13),
            "50% of Gr\xc3\xbc\xc3\x9f"
            "e ");
}

TEST_F(TermTest, PrintfWritesDefaultColoursAndDecodesCodePoints) {
  // Index 11 on a 10-wide screen is x 1, y 1; the three bytes decode to a single bullet cell.
  Printf(screen_, 11, "\xe2\x80\xa2x");
  EXPECT_EQ(screen_.At(1, 1), (Cell{U'\u2022', color::kDefault, color::kDefault}));
  EXPECT_EQ(screen_.At(2, 1), (Cell{'x', color::kDefault, color::kDefault}));
  // Two cells written, so 30 - 2 = 28 keep the sentinel.
  EXPECT_EQ(Untouched(), 28);
}

TEST_F(TermTest, PrintfRunsOnIntoTheNextRow) {
  // From index 7, abc fills x 7 to 9 of row 0 and def carries on at the start of row 1.
  Printf(screen_, 7, "%s", "abcdef");
  EXPECT_EQ(screen_.Text(7, 0, 3), "abc");
  EXPECT_EQ(screen_.Text(0, 1, 3), "def");
  EXPECT_EQ(Untouched(), 24);
}

TEST_F(TermTest, WritingPastTheBufferEndIsCut) {
  // Only cells 27 to 29 exist from here, so abc lands and def is dropped.
  Printf(screen_, 27, "abcdef");
  EXPECT_EQ(screen_.Text(7, 2, 3), "abc");
  WriteString(screen_, 29, U"xyz", color::kRed, color::kDefault);
  EXPECT_EQ(screen_.At(9, 2), (Cell{'x', color::kRed, color::kDefault}));
  WritePassw(screen_, 30, U"xyz", color::kRed, color::kDefault);
  Printf(screen_, 1000, "far");
  // Only cells 27 to 29 changed: WriteString at 29 replaced c with x, while WritePassw at 30 and
  // Printf at 1000 wrote nothing.
  EXPECT_EQ(Untouched(), 27);
  EXPECT_EQ(screen_.CellCount(), 30u);
}

TEST_F(TermTest, NegativeIndexWritesOnlyTheCellsFromZeroOn) {
  // a and b fall at -2 and -1 and are skipped, so c and d land in cells 0 and 1; the X of the next
  // call is skipped too and its Y overwrites c.
  Printf(screen_, -2, "abcd");
  WriteString(screen_, -1, U"XY", 0, 0);
  EXPECT_EQ(screen_.Text(0, 0, 3), "Yd#");
  WriteString(screen_, -100, U"Z", 0, 0);
  EXPECT_EQ(Untouched(), 28);
}

TEST(PrintfTest, LongTextIsNotTruncatedByTheFormatBuffer) {
  MemoryScreen screen(100, 10);
  const std::string text(900, 'a');
  // The bar is character 901 and lands at index 900, x 0 of row 9 on the 100 x 10 screen.
  Printf(screen, 0, "%s|", text.c_str());
  EXPECT_EQ(screen.At(0, 9).ch, U'|');
}

TEST(TermEmptyScreenTest, EveryHelperWritesNothing) {
  MemoryScreen empty(0, 0);
  Printf(empty, 0, "abc");
  Printf(empty, -1, "abc");
  WriteString(empty, 0, U"abc", 0, 0);
  WritePassw(empty, 0, U"abc", 0, 0);
  WriteBlanks(empty, 0, 5, 0, 0);
  WriteCentered(empty, 0, U"abc", 7, 0, 0);
  EXPECT_EQ(empty.CellCount(), 0u);
}

TEST_F(TermTest, WriteStringSetsBothColoursOfEveryCell) {
  WriteString(screen_, 3, U"ab", color::kYellow | color::kBold, color::kBlue);
  EXPECT_EQ(screen_.At(3, 0), (Cell{'a', color::kYellow | color::kBold, color::kBlue}));
  EXPECT_EQ(screen_.At(4, 0), (Cell{'b', color::kYellow | color::kBold, color::kBlue}));
  // An empty string writes no cells.
  WriteString(screen_, 5, U"", color::kRed, color::kRed);
  EXPECT_EQ(Untouched(), 28);
}

TEST_F(TermTest, WritePasswShowsBulletsAndKeepsEmptyCharacters) {
  // The explicit length keeps the two zero code points, where a plain literal would stop at the
  // first.
  WritePassw(screen_, 0, std::u32string(U"ab\0\0", 4), color::kReverse, color::kReverse);
  for (int x = 0; x < 2; ++x)
    EXPECT_EQ(screen_.At(x, 0), (Cell{U'\u2022', color::kReverse, color::kReverse}));
  // Zero characters stay zero rather than becoming bullets.
  for (int x = 2; x < 4; ++x)
    EXPECT_EQ(screen_.At(x, 0), (Cell{0, color::kReverse, color::kReverse}));
  EXPECT_EQ(Untouched(), 26);
}

TEST(CenterStringTest, PlacesTheTextAtHalfTheSpareRoom) {
  const struct {
    std::u32string text;
    int width;
    std::u32string want;
  } cases[] = {
      {U"", 5, std::u32string(5, 0)},
      {U"abcd", 7, std::u32string(U"\0abcd\0\0", 7)},
      {U"abc", 7, std::u32string(U"\0\0abc\0\0", 7)},
      {U"abcdefg", 7, U"abcdefg"},
      {U"abcdefghij", 7, U"abcdefg"},
      {U"abc", 0, U""},
      {U"abc", -3, U""},
  };
  for (const auto& c : cases) {
    const std::u32string got = CenterString(c.text, c.width);
    EXPECT_EQ(got, c.want) << c.width;
    MemoryScreen screen(10, 1);
    WriteCentered(screen, 1, c.text, c.width, color::kReverse, color::kDefault);
    // Starts at cell 1 and stops at the screen's tenth cell.
    for (size_t i = 0; i < got.size() && i + 1 < 10; ++i) {
      EXPECT_EQ(screen.Cells()[i + 1], (Cell{got[i], color::kReverse, color::kDefault}));
    }
  }
}

}  // namespace
}  // namespace mmo::ui
