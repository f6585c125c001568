#include "client/message_log.h"

#include <algorithm>
#include <cstdarg>

#include "ui/formatted_text.h"
#include "util/utf8.h"

namespace mmo {

namespace {

// The columns at the right of the screen that belong to the status bar.
constexpr int kStatusBarWidth = 31;

}  // namespace

MessageLog::MessageLog(ui::Screen& screen) : screen_(screen) { lines_.resize(kInitialLines); }

void MessageLog::addMsg(std::string_view text) { addMsg(DecodeUtf8(text)); }

void MessageLog::addMsg(std::u32string_view text) {
  std::lock_guard<std::mutex> lock(mu_);
  const size_t width = LineWidth(screen_.Width());
  do {
    if (lines_.size() >= kMaxLines) lines_.pop_back();
    const size_t piece = std::min(width, text.size());
    std::u32string line(width, U'\0');
    std::copy_n(text.begin(), piece, line.begin());
    text.remove_prefix(piece);
    const size_t bytes = Utf8Length(line);
    lines_.push_front(StoredLine{std::move(line), bytes});
  } while (!text.empty());
}

void MessageLog::addMsgf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const ui::FormattedText text(format, args);
  va_end(args);
  addMsg(text.view());
}

void MessageLog::addChatMsg(std::u32string_view name, std::u32string_view text) {
  std::u32string line;
  line.reserve(name.size() + text.size() + 3);
  line += U'<';
  line += name;
  line += U'>';
  line += U'\0';
  line += text;
  addMsg(std::u32string_view(line));
}

void MessageLog::drawMsgs() {
  std::lock_guard<std::mutex> lock(mu_);
  const long width = screen_.Width();
  const long height = screen_.Height();
  const long rows = std::max(height - 96, height / 5 + 1);
  if (width <= 0) return;
  ui::Cell* cells = screen_.Cells();
  for (long i = 0; i < rows && i < static_cast<long>(lines_.size()); ++i) {
    const long row = height - 2 - i;
    if (row < 0) break;
    const StoredLine& line = lines_[static_cast<size_t>(i)];
    // A line shorter than the present width in bytes (added while the
    // terminal was narrower) is drawn with empty characters up to W - 32
    // bytes; each zero byte is one empty character.
    const long bytes = static_cast<long>(line.utf8_bytes);
    const long padding = bytes < width - 33 ? width - 32 - bytes : 0;
    // One blank, the line, the padding; cut at the row's end.
    ui::Cell* out = cells + row * width;
    *out++ = ui::Cell{};
    const long shown = std::min(static_cast<long>(line.text.size()), width - 1);
    out = std::transform(line.text.begin(), line.text.begin() + shown, out, [](char32_t c) {
      return ui::Cell{c, ui::color::kDefault, ui::color::kDefault};
    });
    std::fill_n(out, std::min(padding, width - 1 - shown), ui::Cell{});
  }
}

std::u32string MessageLog::Line(size_t i) const {
  std::lock_guard<std::mutex> lock(mu_);
  return i < lines_.size() ? lines_[i].text : std::u32string();
}

size_t MessageLog::Size() const {
  std::lock_guard<std::mutex> lock(mu_);
  return lines_.size();
}

size_t MessageLog::LineWidth(int screen_width) {
  return static_cast<size_t>(std::max(screen_width - kStatusBarWidth, 1));
}

}  // namespace mmo
