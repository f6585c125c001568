// Cell printing: writing text into a Screen's back buffer by cell index
// (row * width + column). A text that runs past the end of a row goes on at
// the start of the next row; a text that runs past the end of the buffer is
// cut there, and a negative index writes nothing before cell 0, so nothing
// is ever written outside the buffer.

#ifndef MMO_UI_TERM_H_
#define MMO_UI_TERM_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/screen.h"

namespace mmo::ui {

// Formats `format` printf-style (%d with width and the 0, - and space
// flags, %s, %%) and writes the text's code points from `index` on in
// default colours.
void Printf(Screen& screen, long index, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Writes `text` from `index` on, every cell with `fg` and `bg`.
void WriteString(Screen& screen, long index, std::u32string_view text, uint16_t fg, uint16_t bg);

// As WriteString, but every code point above 0 is written as U+2022 and
// every 0 stays 0.
void WritePassw(Screen& screen, long index, std::u32string_view text, uint16_t fg, uint16_t bg);

// Writes `count` empty characters (code 0) from `index` on.
void WriteBlanks(Screen& screen, long index, long count, uint16_t fg, uint16_t bg);

// Writes CenterString(text, width) from `index` on, without building it.
void WriteCentered(Screen& screen, long index, std::u32string_view text, int width, uint16_t fg,
                   uint16_t bg);

// Exactly `width` code points, all 0, with `text` copied in from offset
// (width - length) / 2, or from 0 when the text is longer, cut at the end.
std::u32string CenterString(std::u32string_view text, int width);

}  // namespace mmo::ui

#endif  // MMO_UI_TERM_H_
