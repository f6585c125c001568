/*
 * Formats into the inline buffer and, only when vsnprintf reports a longer result, formats again
 * from a copy of the arguments into long_text_. A negative result leaves text_ empty.
 */
#include "ui/formatted_text.h"

#include <cstdio>

namespace mmo::ui {

FormattedText::FormattedText(const char* format, va_list args) {
  va_list retry;
  va_copy(retry, args);
  const int length = std::vsnprintf(buffer_, sizeof(buffer_), format, args);
  if (length >= 0 && static_cast<size_t>(length) < sizeof(buffer_)) {
    text_ = std::string_view(buffer_, static_cast<size_t>(length));
  } else if (length >= 0) {
    long_text_.resize(static_cast<size_t>(length) + 1);
    // The first call used up `args`, so this one reads `retry`. The extra byte holds the
    // terminator, and pop_back removes it.
    std::vsnprintf(long_text_.data(), long_text_.size(), format, retry);
    long_text_.pop_back();
    text_ = long_text_;
  }
  va_end(retry);
}

}  // namespace mmo::ui
