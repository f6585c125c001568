// The real terminal, over termbox.
//
// termbox keeps all its state in globals, so at most one TermboxScreen is
// open at a time, and every termbox call runs under one terminal mutex:
// the screen thread's Clear() and Present(), and the input pump's
// PollEvent(), which waits in poll() without the mutex and takes it only
// for a non-blocking read of the event. Drawing writes only into the back
// buffer, which is this object's own memory.
//
// A size change of the terminal is picked up by PollEvent() (termbox sees
// it while reading events) and takes effect at the next Clear() or
// Present(), which then resets the back buffer to the new size.

#ifndef MMO_UI_TERMBOX_SCREEN_H_
#define MMO_UI_TERMBOX_SCREEN_H_

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "ui/screen.h"
#include "util/status.h"

namespace mmo::ui {

class TermboxScreen final : public Screen {
 public:
  // Opens /dev/tty and puts it into termbox's full-screen mode.
  static Status Open(std::unique_ptr<TermboxScreen>* out);

  TermboxScreen(const TermboxScreen&) = delete;
  TermboxScreen& operator=(const TermboxScreen&) = delete;
  // Close(), then releases the descriptor PollEvent() waits on.
  // REQUIRES: no thread is inside PollEvent().
  ~TermboxScreen() override;

  void Clear() override;
  void Present() override;

  // Waits up to `timeout_ms` for input on the terminal or for `wake_fd`
  // (the read end of a pipe written at shutdown; -1 for none) to become
  // readable. Returns true with *ev set when an event (a key or a resize)
  // arrived; false on timeout, on a wake-up, or after Close(). For one
  // thread, the input pump.
  bool PollEvent(Event* ev, int timeout_ms, int wake_fd);

  // Restores the terminal. Idempotent; may be called from any thread,
  // also while another thread is inside PollEvent(). After Close() the
  // screen draws nothing and PollEvent() only waits.
  void Close();

 private:
  explicit TermboxScreen(int poll_fd);

  std::mutex mu_;
  bool open_ = true;                 // guarded by mu_
  std::atomic<bool> closed_{false};  // !open_, readable without mu_
  // A duplicate of the terminal descriptor that stays valid until the
  // destructor, so a poll() racing with Close() never sees a reused number.
  const int poll_fd_;
  // Set when the last PollEvent() gave an event: termbox may hold more
  // input already read, so the next call looks before it waits.
  bool maybe_buffered_ = false;
  // What the terminal shows since the last tb_present(), so a pass that
  // changed nothing writes nothing (guarded by mu_).
  std::vector<Cell> shown_;
  int shown_width_ = -1;
  int shown_cursor_x_ = -1;
  int shown_cursor_y_ = -1;
  bool resize_pending_ = false;  // termbox has seen a resize not yet presented
};

}  // namespace mmo::ui

#endif  // MMO_UI_TERMBOX_SCREEN_H_
