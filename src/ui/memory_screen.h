// An in-memory Screen for tests and benchmarks. Resize() plays a terminal
// being resized: the new size takes effect at the next Clear() or Present().

#ifndef MMO_UI_MEMORY_SCREEN_H_
#define MMO_UI_MEMORY_SCREEN_H_

#include <string>

#include "ui/screen.h"

namespace mmo::ui {

class MemoryScreen final : public Screen {
 public:
  // REQUIRES: width >= 0, height >= 0.
  MemoryScreen(int width, int height);

  void Clear() override;
  void Present() override;

  void Resize(int width, int height);
  int presents() const { return presents_; }

  // The cell at column x of row y; throws std::out_of_range outside the
  // grid, so a test's wrong position fails loudly.
  const Cell& At(int x, int y) const;
  // Row y as UTF-8, each cell below 32 shown as a blank (empty outside
  // the grid).
  std::string RowText(int y) const;
  // `length` cells from column x of row y on (running on into the next
  // rows), as RowText shows them; cut at the ends of the buffer.
  std::string Text(int x, int y, int length) const;

 private:
  void ApplyPendingSize();

  int pending_width_;
  int pending_height_;
  int presents_ = 0;
};

}  // namespace mmo::ui

#endif  // MMO_UI_MEMORY_SCREEN_H_
