// printf-style formatting without a heap allocation for the short texts
// that screens draw: the text goes into a buffer inside the object, and
// only a longer one into a string of its own.

#ifndef MMO_UI_FORMATTED_TEXT_H_
#define MMO_UI_FORMATTED_TEXT_H_

#include <cstdarg>
#include <string>
#include <string_view>

namespace mmo::ui {

class FormattedText {
 public:
  // Formats with vsnprintf; a format error gives an empty text.
  FormattedText(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

  FormattedText(const FormattedText&) = delete;
  FormattedText& operator=(const FormattedText&) = delete;

  // The UTF-8 text; valid as long as the object.
  std::string_view view() const { return text_; }

 private:
  char buffer_[512];
  std::string long_text_;
  std::string_view text_;
};

}  // namespace mmo::ui

#endif  // MMO_UI_FORMATTED_TEXT_H_
