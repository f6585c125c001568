// The message log: short texts at the bottom of every screen, newest first.
//
// Lines are code points padded with empty characters (0) to the line width
// L = W - 31 in force when they were added; L is at least 1, so on a
// terminal narrower than 32 columns every character is a line of its own.
// The log starts with 16 empty lines and holds at most 128. One lock
// guards it, since the reader thread adds "Reader disconnected." while the
// screen thread draws.

#ifndef MMO_CLIENT_MESSAGE_LOG_H_
#define MMO_CLIENT_MESSAGE_LOG_H_

#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "ui/screen.h"

namespace mmo {

class MessageLog {
 public:
  static constexpr size_t kMaxLines = 128;
  static constexpr size_t kInitialLines = 16;

  // REQUIRES: `screen` outlives the log.
  explicit MessageLog(ui::Screen& screen);

  // Adds a UTF-8 text as one or more lines, first piece first.
  void addMsg(std::string_view text);
  void addMsg(std::u32string_view text);
  // printf-style formatting, then addMsg.
  void addMsgf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Adds "<name> text" (the blank is an empty character).
  void addChatMsg(std::u32string_view name, std::u32string_view text);
  // Draws the newest lines upwards from row H - 2, each behind one blank
  // and cut at the row's end (a line added while the terminal was wider
  // does not spill into the row below).
  void drawMsgs();

  // A copy of line i (0 = newest); empty when i >= Size().
  std::u32string Line(size_t i) const;
  size_t Size() const;

 private:
  struct StoredLine {
    std::u32string text;
    size_t utf8_bytes = 0;  // the text's length in UTF-8, for drawMsgs
  };

  // L for a screen `screen_width` cells wide: W - 31, and at least 1 so
  // that a terminal narrower than 32 columns still takes messages.
  static size_t LineWidth(int screen_width);

  ui::Screen& screen_;
  mutable std::mutex mu_;
  std::deque<StoredLine> lines_;  // newest first
};

}  // namespace mmo

#endif  // MMO_CLIENT_MESSAGE_LOG_H_
