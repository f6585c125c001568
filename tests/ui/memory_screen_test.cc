/*
 * Tests MemoryScreen: a pending Resize only takes effect at the next Present or Clear, either of
 * which blanks every cell, and the text readers show control characters as spaces and stop at the
 * buffer's end.
 */
#include "ui/memory_screen.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace mmo::ui {
namespace {

TEST(MemoryScreenTest, ResizeTakesEffectAtClearOrPresentAndBlanks) {
  MemoryScreen screen(4, 2);
  screen.Cells()[0] = Cell{'x', color::kRed, color::kBlue};
  screen.Resize(6, 3);
  // Still 4 wide: the resize is only recorded until Present.
  EXPECT_EQ(screen.Width(), 4);
  EXPECT_EQ(screen.At(0, 0).ch, U'x');

  screen.Present();
  EXPECT_EQ(screen.presents(), 1);
  EXPECT_EQ(screen.Width(), 6);
  EXPECT_EQ(screen.Height(), 3);
  // 6 x 3 = 18 cells.
  EXPECT_EQ(screen.CellCount(), 18u);
  EXPECT_EQ(screen.At(0, 0), Cell{});

  screen.Cells()[5] = Cell{'y', 0, 0};
  screen.Resize(2, 2);
  screen.Clear();
  EXPECT_EQ(screen.CellCount(), 4u);
  for (size_t i = 0; i < screen.CellCount(); ++i) EXPECT_EQ(screen.Cells()[i], Cell{});
}

TEST(MemoryScreenTest, ClearBlanksWithoutResize) {
  MemoryScreen screen(3, 1);
  screen.Cells()[1] = Cell{'x', color::kReverse, color::kReverse};
  screen.Clear();
  EXPECT_EQ(screen.At(1, 0), Cell{});
}

TEST(MemoryScreenTest, TextShowsControlCharactersAsBlanksAndStopsAtBufferEnd) {
  MemoryScreen screen(3, 2);
  screen.Cells()[0] = Cell{'a', 0, 0};
  screen.Cells()[1] = Cell{'\n', 0, 0};
  screen.Cells()[2] = Cell{U'\u00e9', 0, 0};
  screen.Cells()[3] = Cell{'b', 0, 0};
  // The newline in cell 1 shows as a space; the é becomes its two UTF-8 bytes.
  EXPECT_EQ(screen.RowText(0), "a \xc3\xa9");
  EXPECT_EQ(screen.Text(2, 0, 2),
            "\xc3\xa9"
            "b");  // runs on into row 1
  // From (1, 1) only cells 4 and 5 of the 6-cell buffer remain, both empty, so the 10 asked for
  // give two spaces.
  EXPECT_EQ(screen.Text(1, 1, 10), "  ");
  EXPECT_EQ(screen.RowText(2), "");
  EXPECT_THROW(screen.At(3, 0), std::out_of_range);
  EXPECT_THROW(screen.At(0, -1), std::out_of_range);
}

}  // namespace
}  // namespace mmo::ui
