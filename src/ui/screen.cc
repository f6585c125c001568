/*
 * Gives the back buffer a new size, clamping negative sizes to zero and blanking every cell.
 */
#include "ui/screen.h"

#include <algorithm>

namespace mmo::ui {

void Screen::Reset(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  cells_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), Cell{});
  width_.store(w, std::memory_order_relaxed);
  height_.store(h, std::memory_order_relaxed);
}

}  // namespace mmo::ui
