/*
 * Screen helpers for the status views that check or clip positions before writing.
 */
#include "client/status/cells.h"

#include <string>

#include "ui/term.h"
#include "util/utf8.h"

namespace mmo {

// Both coordinates are checked against the current size, so a position kept from a larger terminal
// leaves the cursor alone.
void PlaceCursor(ui::Screen& screen, int x, int y) {
  if (x >= 0 && y >= 0 && x < screen.Width() && y < screen.Height()) screen.SetCursor(x, y);
}

void FillRows(ui::Screen& screen, int x, int first_row, int last_row, int count, char32_t ch) {
  // A zero or negative count writes nothing.
  if (count <= 0) return;
  const std::u32string blank(static_cast<size_t>(count), ch);
  const int width = screen.Width();
  for (int row = first_row; row <= last_row; ++row) {
    ui::WriteString(screen, CellIndex(width, x, row), blank, ui::color::kDefault,
                    ui::color::kDefault);
  }
}

std::u32string CutName(std::string_view name, size_t max_bytes) {
  return DecodeUtf8(CutUtf8(name, max_bytes));
}

}  // namespace mmo
