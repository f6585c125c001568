#include "ui/termbox_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termbox.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mmo::ui {

namespace {

static_assert(sizeof(Cell) == sizeof(tb_cell), "Cell must match termbox's cell");
static_assert(sizeof(Event) == sizeof(tb_event), "Event must match termbox's event");

// termbox's state is global: one open screen at a time.
std::atomic<bool> g_terminal_in_use{false};

std::string InitError(int code) {
  switch (code) {
    case TB_EUNSUPPORTED_TERMINAL:
      return "unsupported terminal";
    case TB_EFAILED_TO_OPEN_TTY:
      return "cannot open the terminal";
    case TB_EPIPE_TRAP_ERROR:
      return "cannot create the resize pipe";
    default:
      return "terminal initialisation failed with code " + std::to_string(code);
  }
}

// The character a cell shows on the terminal. Control characters would
// move the cursor or start escape sequences, so they show as blanks;
// values that are no code point show as U+FFFD.
uint32_t Printable(uint32_t ch) {
  if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0)) return 0;
  if ((ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) return 0xFFFD;
  return ch;
}

// termbox installs its resize handler without SA_RESTART, so a resize
// would fail blocking reads and writes of every other thread with EINTR.
// Keep its handler, with interrupted calls restarted.
void RestartCallsAfterResize() {
  struct sigaction action;
  if (sigaction(SIGWINCH, nullptr, &action) != 0) return;
  action.sa_flags |= SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
}

}  // namespace

namespace {

// Opens /dev/tty and hands it to termbox. On success `*poll_fd` is a
// duplicate of the terminal descriptor for the input pump's poll().
// Returns termbox's result code, or a negative errno for a failed open.
int InitTerminal(int* poll_fd, std::string* error) {
  const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    *error = std::string("cannot open /dev/tty: ") + std::strerror(errno);
    return -errno;
  }
  *poll_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (*poll_fd < 0) {
    *error = std::string("cannot duplicate the terminal descriptor: ") + std::strerror(errno);
    ::close(fd);
    return -EBADF;
  }
  // termbox owns `fd` from here: it closes it on failure and at shutdown.
  const int rc = tb_init_fd(fd);
  if (rc != 0) {
    ::close(*poll_fd);
    *error = InitError(rc);
  }
  return rc;
}

}  // namespace

Status TermboxScreen::Open(std::unique_ptr<TermboxScreen>* out) {
  if (g_terminal_in_use.exchange(true)) return Status::InvalidArgument("terminal already open");
  int poll_fd = -1;
  std::string error;
  int rc = InitTerminal(&poll_fd, &error);
  if (rc == TB_EUNSUPPORTED_TERMINAL && std::getenv("TERMINFO") == nullptr &&
      std::getenv("TERMINFO_DIRS") == nullptr) {
    // termbox looks for terminal descriptions only under /usr/share/terminfo
    // unless told otherwise, while Debian keeps the common ones (tmux,
    // screen, most xterms) in /lib/terminfo: name every system directory.
    ::setenv("TERMINFO_DIRS", "/etc/terminfo:/lib/terminfo:/usr/share/terminfo", 0);
    rc = InitTerminal(&poll_fd, &error);
  }
  if (rc != 0) {
    g_terminal_in_use.store(false);
    return Status::IOError(error);
  }
  tb_select_input_mode(TB_INPUT_ESC);
  tb_select_output_mode(TB_OUTPUT_NORMAL);
  RestartCallsAfterResize();
  out->reset(new TermboxScreen(poll_fd));
  return Status::OK();
}

TermboxScreen::TermboxScreen(int poll_fd) : poll_fd_(poll_fd) {
  std::lock_guard<std::mutex> lock(mu_);
  Reset(tb_width(), tb_height());
}

TermboxScreen::~TermboxScreen() {
  Close();
  ::close(poll_fd_);
}

void TermboxScreen::Close() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!open_) return;
  tb_shutdown();
  // termbox leaves its resize handler installed, writing into a pipe it
  // has just closed; a later resize must not write into a reused
  // descriptor.
  signal(SIGWINCH, SIG_DFL);
  open_ = false;
  closed_.store(true);
  g_terminal_in_use.store(false);
}

void TermboxScreen::Clear() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!open_) return;
  tb_clear();
  Reset(tb_width(), tb_height());
}

void TermboxScreen::Present() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!open_) return;
  if (!resize_pending_ && shown_width_ == Width() && shown_cursor_x_ == CursorX() &&
      shown_cursor_y_ == CursorY() && shown_.size() == CellCount() &&
      std::equal(shown_.begin(), shown_.end(), Cells())) {
    return;  // the terminal already shows exactly this
  }
  // Copy the overlap of the two buffers; they differ in size only when the
  // terminal was resized since the last Clear() or Present().
  const int width = Width();
  const int term_width = tb_width();
  const int columns = std::min(width, term_width);
  const int rows = std::min(Height(), tb_height());
  tb_cell* term = tb_cell_buffer();
  for (int y = 0; y < rows; ++y) {
    const Cell* from = Cells() + static_cast<size_t>(y) * static_cast<size_t>(width);
    tb_cell* to = term + static_cast<size_t>(y) * static_cast<size_t>(term_width);
    for (int x = 0; x < columns; ++x) {
      to[x] = tb_cell{Printable(from[x].ch), from[x].fg, from[x].bg};
    }
  }
  if (CursorX() >= 0 && CursorY() >= 0) {
    tb_set_cursor(CursorX(), CursorY());
  } else {
    tb_set_cursor(TB_HIDE_CURSOR, TB_HIDE_CURSOR);
  }
  tb_present();
  shown_.assign(Cells(), Cells() + CellCount());
  shown_width_ = Width();
  shown_cursor_x_ = CursorX();
  shown_cursor_y_ = CursorY();
  resize_pending_ = false;
  if (tb_width() != Width() || tb_height() != Height()) Reset(tb_width(), tb_height());
}

bool TermboxScreen::PollEvent(Event* ev, int timeout_ms, int wake_fd) {
  pollfd fds[2] = {{wake_fd, POLLIN, 0}, {poll_fd_, POLLIN, 0}};
  const nfds_t count = closed_.load() ? 1 : 2;
  const int ready = ::poll(fds, count, maybe_buffered_ ? 0 : timeout_ms);
  if (ready < 0 && errno != EINTR) return false;
  if (ready > 0 && fds[0].revents != 0) return false;

  // On a timeout too: termbox notices a resize only while reading events.
  std::lock_guard<std::mutex> lock(mu_);
  if (!open_) return false;
  tb_event tev;
  maybe_buffered_ = tb_peek_event(&tev, 0) > 0;
  if (!maybe_buffered_) return false;
  if (tev.type == TB_EVENT_RESIZE) resize_pending_ = true;
  *ev = Event{tev.type, tev.mod, tev.key, tev.ch, tev.w, tev.h, tev.x, tev.y};
  return true;
}

}  // namespace mmo::ui
