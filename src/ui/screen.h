// The terminal as a grid of cells.
//
// Drawing code writes cells into the back buffer, a row-major grid of
// Width() x Height() cells in which the cell of column c and row r sits at
// index r * Width() + c, then the screen loop calls Present() once per pass.
// Nothing else talks to the terminal.
//
// Two implementations share this interface: TermboxScreen (the real
// terminal) and MemoryScreen (an in-memory grid for tests and benchmarks,
// with no terminal at all). A size change of the terminal takes effect at
// the next Clear() or Present(), which then blanks the back buffer.
//
// Threading: every member except Width() and Height() is for the thread
// that runs the screens. Width() and Height() may be read from any thread
// (the reader thread's log line needs the width).

#ifndef MMO_UI_SCREEN_H_
#define MMO_UI_SCREEN_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mmo::ui {

// Colours and style flags of a cell's foreground and background; the same
// values as termbox's, so cells copy to the terminal unchanged.
namespace color {
inline constexpr uint16_t kDefault = 0x00;
inline constexpr uint16_t kBlack = 0x01;
inline constexpr uint16_t kRed = 0x02;
inline constexpr uint16_t kGreen = 0x03;
inline constexpr uint16_t kYellow = 0x04;
inline constexpr uint16_t kBlue = 0x05;
inline constexpr uint16_t kMagenta = 0x06;
inline constexpr uint16_t kCyan = 0x07;
inline constexpr uint16_t kWhite = 0x08;
inline constexpr uint16_t kBold = 0x0100;
inline constexpr uint16_t kReverse = 0x0400;
}  // namespace color

// One cell: a code point and its two colour values. Layout-compatible with
// termbox's struct tb_cell. A character below 32 (0 in particular) shows
// as a blank.
struct Cell {
  uint32_t ch = 0;
  uint16_t fg = color::kDefault;
  uint16_t bg = color::kDefault;

  friend bool operator==(const Cell&, const Cell&) = default;
};

// A terminal event: termbox's event record.
struct Event {
  enum Type : uint8_t { kNone = 0, kKey = 1, kResize = 2, kMouse = 3 };
  uint8_t type = kNone;
  uint8_t mod = 0;
  uint16_t key = 0;  // special keys; 0 for a printable key
  uint32_t ch = 0;   // printable keys; 0 for a special key
  int32_t w = 0, h = 0, x = 0, y = 0;

  static Event Key(uint16_t k) { return Event{kKey, 0, k, 0, 0, 0, 0, 0}; }
  static Event Char(uint32_t c) { return Event{kKey, 0, 0, c, 0, 0, 0, 0}; }
};

// Key codes (termbox's values).
namespace key {
inline constexpr uint16_t kCtrlC = 0x03;
inline constexpr uint16_t kBackspace = 0x08;   // Ctrl+H and some terminals' Backspace
inline constexpr uint16_t kTab = 0x09;
inline constexpr uint16_t kEnter = 0x0D;
inline constexpr uint16_t kEsc = 0x1B;
inline constexpr uint16_t kSpace = 0x20;
inline constexpr uint16_t kBackspace2 = 0x7F;  // the Backspace key on most terminals
inline constexpr uint16_t kArrowUp = 0xFFFF - 18;
inline constexpr uint16_t kArrowDown = 0xFFFF - 19;
inline constexpr uint16_t kArrowLeft = 0xFFFF - 20;
inline constexpr uint16_t kArrowRight = 0xFFFF - 21;
}  // namespace key

class Screen {
 public:
  virtual ~Screen() = default;

  int Width() const { return width_.load(std::memory_order_relaxed); }
  int Height() const { return height_.load(std::memory_order_relaxed); }

  // The back buffer: Width() * Height() cells, row-major.
  Cell* Cells() { return cells_.data(); }
  const Cell* Cells() const { return cells_.data(); }
  size_t CellCount() const { return cells_.size(); }

  // Places the terminal cursor on column x of row y; (-1, -1) hides it.
  void SetCursor(int x, int y) {
    cursor_x_ = x;
    cursor_y_ = y;
  }
  int CursorX() const { return cursor_x_; }
  int CursorY() const { return cursor_y_; }

  // Blanks the back buffer (code 0, default colours) and takes notice of a
  // changed terminal size.
  virtual void Clear() = 0;
  // Shows the back buffer on the terminal.
  virtual void Present() = 0;

 protected:
  // Gives the back buffer the size w x h, all blank.
  void Reset(int w, int h);

 private:
  std::atomic<int> width_{0};
  std::atomic<int> height_{0};
  std::vector<Cell> cells_;
  int cursor_x_ = -1;
  int cursor_y_ = -1;
};

}  // namespace mmo::ui

#endif  // MMO_UI_SCREEN_H_
