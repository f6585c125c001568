/*
 * Exercises MessageLog, which wraps added text into lines of W - 31 characters (W is the screen
 * width when the text is added, with at least one character per line). Lines are stored newest
 * first, so Line(0) is the newest, and the log keeps at most kMaxLines. drawMsgs paints the newest
 * lines upward from the second-to-last row, putting a blank in column 0 before each line. The
 * fixture fills the screen with a sentinel before each draw, so a test can tell exactly which
 * cells were written. A second thread adds messages while the main thread draws.
 */
#include "client/message_log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ui/memory_screen.h"

namespace mmo {
namespace {

using ui::Cell;
using ui::MemoryScreen;

// Any cell still equal to this cell after Draw was not written by drawMsgs.
constexpr Cell kSentinel{'#', ui::color::kGreen, ui::color::kGreen};

// Pads with zero characters, the way wrapped lines are stored.
std::u32string Padded(std::u32string text, size_t width) {
  text.resize(width, U'\0');
  return text;
}

// A log on a screen filled with sentinels, so that a test sees exactly
// which cells drawMsgs wrote.
class MessageLogTest : public ::testing::Test {
 protected:
  void Resize(int width, int height) {
    screen_.Resize(width, height);
    screen_.Present();
  }
  void Draw() {
    std::fill(screen_.Cells(), screen_.Cells() + screen_.CellCount(), kSentinel);
    log_.drawMsgs();
  }
  // The columns of row y that drawMsgs wrote, given that it writes from
  // column 0 on without gaps.
  int WrittenColumns(int y) const {
    int x = 0;
    while (x < screen_.Width() && screen_.At(x, y) != kSentinel) ++x;
    return x;
  }
  bool RowUntouched(int y) const { return WrittenColumns(y) == 0; }

  MemoryScreen screen_{80, 24};
  MessageLog log_{screen_};
};

// The 16 initial lines are empty strings. Each one is drawn as zero cells: the leading blank plus
// 48 characters of padding.
TEST_F(MessageLogTest, StartsWithSixteenEmptyLinesDrawnBlank) {
  EXPECT_EQ(log_.Size(), MessageLog::kInitialLines);
  EXPECT_EQ(log_.Line(0), U"");
  Draw();
  for (int y = 18; y <= 22; ++y) {
    EXPECT_EQ(WrittenColumns(y), 49) << y;  // a blank, then padding to W - 32
    for (int x = 0; x < 49; ++x) EXPECT_EQ(screen_.At(x, y), Cell{}) << x << "," << y;
  }
}

TEST_F(MessageLogTest, RowsOnEightyByTwentyFour) {
  for (int i = 0; i < 6; ++i) log_.addMsg("line " + std::to_string(i));
  Draw();
  EXPECT_TRUE(RowUntouched(23));  // the chat row
  EXPECT_TRUE(RowUntouched(17));
  for (int i = 0; i < 5; ++i) {
    const int y = 22 - i;
    EXPECT_EQ(screen_.Text(0, y, 7), " line " + std::to_string(5 - i)) << y;
    EXPECT_EQ(WrittenColumns(y), 50) << y;  // a blank and L = 49 characters
  }
}

// The number of rows is max(H - 96, H / 5 + 1). For H = 120 that is 25, so the top row is 94. H =
// 121 also gives 25 rows, and H = 150 gives 54, both with the top row at 95. Each row holds 1 +
// 169 columns at width 200.
TEST_F(MessageLogTest, RowsOnTallTerminals) {
  const struct {
    int height;
    int top;
  } cases[] = {{24, 18}, {120, 94}, {121, 95}, {150, 95}};
  for (const auto& c : cases) {
    Resize(200, c.height);
    for (size_t i = 0; i < MessageLog::kMaxLines; ++i) log_.addMsg("x");
    Draw();
    EXPECT_TRUE(RowUntouched(c.top - 1)) << c.height;
    for (int y = c.top; y <= c.height - 2; ++y) EXPECT_EQ(WrittenColumns(y), 170) << y;
    EXPECT_TRUE(RowUntouched(c.height - 1)) << c.height;
  }
}

TEST_F(MessageLogTest, WrapsAtTheLineWidth) {
  const size_t width = 49;  // 80 - 31
  const struct {
    size_t length;
    size_t lines;
  } cases[] = {{0, 1}, {1, 1}, {width, 1}, {width + 1, 2}, {2 * width, 2}, {2 * width + 1, 3}};
  for (const auto& c : cases) {
    std::u32string text;
    for (size_t i = 0; i < c.length; ++i) text.push_back(U'a' + i % 26);
    const size_t before = log_.Size();
    log_.addMsg(text);
    ASSERT_EQ(log_.Size(), before + c.lines) << c.length;
    // The pieces stand oldest first, so reading from the oldest added line
    // to the newest gives the text back.
    std::u32string joined;
    // Line(lines - 1) is the first piece and Line(0) the last.
    for (size_t i = c.lines; i-- > 0;) {
      EXPECT_EQ(log_.Line(i).size(), width) << c.length;
      joined += log_.Line(i);
    }
    EXPECT_EQ(joined, Padded(text, c.lines * width)) << c.length;
  }
}

// After 200 messages the oldest kept line is "msg 72", which is 200 - 128. A three-line message
// then drops three more, so the oldest becomes "msg 75". An index past the end reads as empty.
TEST_F(MessageLogTest, KeepsAtMost128LinesDroppingTheOldest) {
  for (int i = 0; i < 200; ++i) log_.addMsg("msg " + std::to_string(i));
  ASSERT_EQ(log_.Size(), MessageLog::kMaxLines);
  EXPECT_EQ(log_.Line(127), Padded(U"msg 72", 49));

  log_.addMsg(std::u32string(2 * 49 + 1, U'z'));  // three lines
  EXPECT_EQ(log_.Size(), MessageLog::kMaxLines);
  EXPECT_EQ(log_.Line(0), Padded(U"z", 49));
  EXPECT_EQ(log_.Line(3), Padded(U"msg 199", 49));
  EXPECT_EQ(log_.Line(127), Padded(U"msg 75", 49));
  EXPECT_EQ(log_.Line(128), U"");
}

// "<Jörg>" is six characters, because lines count code points rather than bytes, so the zero
// character sits at index 6.
TEST_F(MessageLogTest, ChatLineHasAnEmptyCharacterAfterTheName) {
  log_.addChatMsg(U"J\u00f6rg", U"hello you!");
  const std::u32string line = log_.Line(0);
  EXPECT_EQ(line.substr(0, 17), std::u32string(U"<J\u00f6rg>\0hello you!", 17));
  EXPECT_EQ(line[6], U'\0');
  EXPECT_EQ(line.size(), 49u);
}

// addMsgf formats printf-style, and addMsg decodes UTF-8 bytes into code points.
TEST_F(MessageLogTest, FormatsAndDecodesUtf8) {
  log_.addMsgf("You must wait %d seconds to logout.", 42);
  EXPECT_EQ(log_.Line(0), Padded(U"You must wait 42 seconds to logout.", 49));
  log_.addMsg("Gr\xc3\xbc\xc3\x9f" "e");
  EXPECT_EQ(log_.Line(0), Padded(U"Gr\u00fc\u00dfe", 49));
}

// After the terminal grows, a line shorter than W - 33 bytes is drawn with
// zero bytes up to W - 32 bytes; the count is in bytes, so a line of
// two-byte characters reaches less far.
TEST_F(MessageLogTest, OldLinesArePaddedByBytesAfterTheTerminalGrows) {
  // At width 120, W - 32 is 88. "abc" stored at width 80 is 49 one-byte characters, so it is
  // padded to 88. 37 é plus 12 a is 86 bytes, which gains 2 zeros. One more é makes 87 bytes,
  // which is not padded.
  const std::u32string two_byte(37, U'\u00e9');
  const struct {
    const char* name;
    std::u32string text;
    int written;  // columns drawn at width 120
  } cases[] = {
      {"ascii, 49 bytes", U"abc", 1 + 88},
      {"86 bytes", two_byte + U"aaaaaaaaaaaa", 1 + 49 + 2},
      {"87 bytes = W - 33", two_byte + U"\u00e9aaaaaaaaaaa", 1 + 49},
  };
  for (const auto& c : cases) {
    Resize(80, 24);
    log_.addMsg(c.text);
    Resize(120, 24);
    Draw();
    EXPECT_EQ(WrittenColumns(22), c.written) << c.name;
    EXPECT_EQ(screen_.At(1, 22).ch, c.text[0]) << c.name;
    for (int x = 1 + static_cast<int>(c.text.size()); x < c.written; ++x) {
      EXPECT_EQ(screen_.At(x, 22), Cell{}) << c.name << " column " << x;
    }
  }
}

// A line of 69 characters from width 100, drawn at width 40, stops at column 40.
TEST_F(MessageLogTest, LinesFromAWiderTerminalStopAtTheRowEnd) {
  Resize(100, 10);
  log_.addMsg(std::u32string(69, U'w'));
  Resize(40, 10);
  Draw();
  EXPECT_EQ(WrittenColumns(8), 40);
  EXPECT_TRUE(RowUntouched(9));
}

// At width 20, W - 31 is negative, so each line holds one character and "hello" becomes five
// lines. An empty message becomes one zero character.
TEST_F(MessageLogTest, NarrowTerminalTakesOneCharacterPerLine) {
  Resize(20, 6);
  log_.addMsg("hello");
  EXPECT_EQ(log_.Size(), MessageLog::kInitialLines + 5);
  EXPECT_EQ(log_.Line(0), U"o");
  EXPECT_EQ(log_.Line(4), U"h");
  log_.addMsg("");
  EXPECT_EQ(log_.Line(0), std::u32string(1, U'\0'));

  Draw();  // two rows: max(6 - 96, 6 / 5 + 1)
  EXPECT_EQ(screen_.Text(0, 4, 2), "  ");
  EXPECT_EQ(screen_.Text(0, 3, 2), " o");
  EXPECT_EQ(WrittenColumns(3), 2);
  EXPECT_TRUE(RowUntouched(2));
  EXPECT_TRUE(RowUntouched(5));
}

// With fewer than two rows, no cell is written. The other cases only have to run without writing
// outside the buffer.
TEST_F(MessageLogTest, TinyTerminalsGetNothingOutsideTheBuffer) {
  const struct {
    int width;
    int height;
  } cases[] = {{0, 0}, {1, 1}, {1, 2}, {0, 5}, {5, 0}, {31, 3}, {32, 2}};
  for (const auto& c : cases) {
    Resize(c.width, c.height);
    log_.addMsg("a message that wraps");
    Draw();
    if (c.height < 2) {
      for (size_t i = 0; i < screen_.CellCount(); ++i) EXPECT_EQ(screen_.Cells()[i], kSentinel);
    }
  }
}

// addMsg runs on a second thread while the main thread draws. After the join, the log is at its
// cap and the oldest line is one of the 500 added messages.
TEST(MessageLogThreadsTest, ReaderThreadAddsWhileTheScreenDraws) {
  MemoryScreen screen(80, 24);
  MessageLog log(screen);
  std::thread reader([&log] {
    for (int i = 0; i < 500; ++i) log.addMsg("Reader disconnected.");
  });
  for (int i = 0; i < 500; ++i) log.drawMsgs();
  reader.join();
  EXPECT_EQ(log.Size(), MessageLog::kMaxLines);
  EXPECT_EQ(log.Line(127), Padded(U"Reader disconnected.", 49));
}

}  // namespace
}  // namespace mmo
