#include "ui/term.h"

#include <algorithm>
#include <cstdarg>

#include "ui/formatted_text.h"
#include "util/utf8.h"

namespace mmo::ui {

namespace {

// The part [first, last) of the cells index .. index + count - 1 that lies
// inside the buffer; empty when none does.
struct Span {
  long first;
  long last;
};

Span Clip(const Screen& screen, long index, long count) {
  const long cells = static_cast<long>(screen.CellCount());
  if (count <= 0 || index >= cells) return {0, 0};
  const long first = std::max(index, 0L);
  const long last = index < cells - count ? index + count : cells;
  return {first, std::max(first, last)};
}

// Writes text[i] (mapped by `glyph`) at index + i for every cell that lies
// inside the buffer.
template <typename Glyph>
void WriteCells(Screen& screen, long index, std::u32string_view text, uint16_t fg, uint16_t bg,
                Glyph glyph) {
  const Span span = Clip(screen, index, static_cast<long>(text.size()));
  Cell* cells = screen.Cells();
  for (long i = span.first; i < span.last; ++i) {
    cells[i] = Cell{glyph(text[static_cast<size_t>(i - index)]), fg, bg};
  }
}

// Writes the code points of UTF-8 `bytes` from `index` on in default colours.
void WriteUtf8(Screen& screen, long index, std::string_view bytes) {
  const long cells = static_cast<long>(screen.CellCount());
  for (long i = index; !bytes.empty() && i < cells; ++i) {
    char32_t c;
    bytes.remove_prefix(DecodeUtf8Char(bytes, &c));
    if (i >= 0) screen.Cells()[i] = Cell{c, color::kDefault, color::kDefault};
  }
}

}  // namespace

void Printf(Screen& screen, long index, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const FormattedText text(format, args);
  va_end(args);
  WriteUtf8(screen, index, text.view());
}

void WriteString(Screen& screen, long index, std::u32string_view text, uint16_t fg, uint16_t bg) {
  WriteCells(screen, index, text, fg, bg, [](char32_t c) { return c; });
}

void WritePassw(Screen& screen, long index, std::u32string_view text, uint16_t fg, uint16_t bg) {
  WriteCells(screen, index, text, fg, bg, [](char32_t c) { return c > 0 ? U'\u2022' : c; });
}

void WriteBlanks(Screen& screen, long index, long count, uint16_t fg, uint16_t bg) {
  const Span span = Clip(screen, index, count);
  std::fill(screen.Cells() + span.first, screen.Cells() + span.last, Cell{0, fg, bg});
}

namespace {

// Where CenterString puts `text` in `width` cells, and how much of it fits.
struct Placement {
  long offset;
  long length;
};

Placement Center(std::u32string_view text, int width) {
  const long length = static_cast<long>(text.size());
  if (width <= 0) return {0, 0};
  if (length > width) return {0, width};
  return {(width - length) / 2, length};
}

}  // namespace

void WriteCentered(Screen& screen, long index, std::u32string_view text, int width, uint16_t fg,
                   uint16_t bg) {
  const Placement p = Center(text, width);
  WriteBlanks(screen, index, p.offset, fg, bg);
  WriteString(screen, index + p.offset, text.substr(0, static_cast<size_t>(p.length)), fg, bg);
  WriteBlanks(screen, index + p.offset + p.length, width - p.offset - p.length, fg, bg);
}

std::u32string CenterString(std::u32string_view text, int width) {
  const Placement p = Center(text, width);
  std::u32string line(static_cast<size_t>(std::max(width, 0)), U'\0');
  line.replace(static_cast<size_t>(p.offset), static_cast<size_t>(p.length),
               text.substr(0, static_cast<size_t>(p.length)));
  return line;
}

}  // namespace mmo::ui
