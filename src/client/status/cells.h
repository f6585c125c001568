// Cell arithmetic shared by the status bar and its views.
//
// Views keep the position they were given when the game screen started;
// when the terminal is smaller than that, their cells may fall outside it.
// The printing helpers of ui/term.h never write outside the back buffer,
// and the cursor is only placed on a cell that exists, so no terminal size
// leads to a write out of bounds.

#ifndef MMO_CLIENT_STATUS_CELLS_H_
#define MMO_CLIENT_STATUS_CELLS_H_

#include <string_view>

#include "ui/screen.h"

namespace mmo {

// The cell index of column x, row y on a screen `width` cells wide.
inline long CellIndex(int width, int x, int y) { return static_cast<long>(y) * width + x; }

// Places the terminal cursor on column x of row y when that cell is on the
// screen; otherwise leaves the cursor where it is.
void PlaceCursor(ui::Screen& screen, int x, int y);

// Writes `count` copies of `ch` in default colours from column x on each
// row from `first_row` to `last_row`, with the screen's current width.
void FillRows(ui::Screen& screen, int x, int first_row, int last_row, int count, char32_t ch);

// Decodes the first `max_bytes` bytes of a UTF-8 name, cut back to the
// start of a character that would be split.
std::u32string CutName(std::string_view name, size_t max_bytes);

}  // namespace mmo

#endif  // MMO_CLIENT_STATUS_CELLS_H_
