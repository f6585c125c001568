/*
 * Keeps the screen's grid only in memory, with no terminal behind it. Resize records a wanted
 * size, and the next Clear or Present applies it through Reset, which blanks every cell. Present
 * also counts its calls. At and Text read cells back so a test can check what was drawn.
 */
#include "ui/memory_screen.h"

#include <algorithm>
#include <stdexcept>

#include "util/utf8.h"

namespace mmo::ui {

MemoryScreen::MemoryScreen(int width, int height) : pending_width_(width), pending_height_(height) {
  // Pending and actual size start equal, so the first Clear or Present resets nothing.
  Reset(width, height);
}

void MemoryScreen::Clear() {
  ApplyPendingSize();
  std::fill(Cells(), Cells() + CellCount(), Cell{});
}

void MemoryScreen::Present() {
  ++presents_;
  // The count goes up on every call, whether or not the size changes.
  ApplyPendingSize();
}

void MemoryScreen::Resize(int width, int height) {
  pending_width_ = width;
  pending_height_ = height;
}

void MemoryScreen::ApplyPendingSize() {
  if (pending_width_ != Width() || pending_height_ != Height()) {
    Reset(pending_width_, pending_height_);
  }
}

const Cell& MemoryScreen::At(int x, int y) const {
  if (x < 0 || x >= Width() || y < 0 || y >= Height()) {
    throw std::out_of_range("MemoryScreen::At(" + std::to_string(x) + ", " + std::to_string(y) +
                            ") outside the grid");
  }
  return Cells()[static_cast<size_t>(y) * static_cast<size_t>(Width()) + static_cast<size_t>(x)];
}

std::string MemoryScreen::RowText(int y) const { return Text(0, y, Width()); }

std::string MemoryScreen::Text(int x, int y, int length) const {
  const long count = static_cast<long>(CellCount());
  // Indices run row-major, so with Width() 10, Text(8, 0, 5) reads cells 8 to 12, the last three
  // from row 1. A start before cell 0 is clamped to 0.
  const long start = std::max(0L, static_cast<long>(y) * Width() + x);
  const long end = std::min(count, static_cast<long>(y) * Width() + x + std::max(length, 0));
  std::u32string text;
  for (long i = start; i < end; ++i) {
    const char32_t c = Cells()[i].ch;
    // Control codes, the blank code 0 among them, read back as spaces.
    text.push_back(c < 32 ? U' ' : c);
  }
  return EncodeUtf8(text);
}

}  // namespace mmo::ui
