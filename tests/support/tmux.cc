/*
 * Drives tmux through the shell. Each command goes through RunCommand with -L and a socket name
 * unique to this process and pane, so every pane has a tmux server of its own, which the
 * destructor kills. Arguments that reach the shell are wrapped in single quotes by Quote.
 */
#include "support/tmux.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace mmo::testing {

namespace {

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    // Inside single quotes only the quote is special, so it becomes close, escaped quote, reopen:
    // it's turns into 'it'\''s'.
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

TmuxPane::TmuxPane(const std::string& dir, const std::string& command, int width, int height) {
  static std::atomic<int> counter{0};
  // Process id plus a process-wide counter keeps two panes, or two test processes, off the same
  // server.
  socket_ = "mmo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  Tmux("new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) + " -c " +
       Quote(dir) + " " + Quote(command));
}

TmuxPane::~TmuxPane() { Tmux("kill-server"); }

std::string TmuxPane::Tmux(const std::string& args) const {
  return RunCommand("tmux -L " + socket_ + " " + args + " 2>/dev/null");
}

std::string TmuxPane::Capture() const { return Tmux("capture-pane -p"); }

bool TmuxPane::WaitFor(const std::string& text, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (Capture().find(text) != std::string::npos) return true;
    // Polls the captured text every 20 ms until the deadline.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void TmuxPane::Keys(const std::string& keys, bool literal) const {
  // Without literal the keys go unquoted, so the shell splits them at spaces into separate key
  // names.
  Tmux(std::string("send-keys ") + (literal ? "-l " + Quote(keys) : keys));
}

void TmuxPane::PipeTo(const std::string& path) const {
  // Quoted twice: the inner quote protects the path inside the cat command, the outer passes the
  // whole command to tmux as one argument; -o opens a pipe only when none is open.
  Tmux("pipe-pane -o " + Quote("cat >> " + Quote(path)));
}

}  // namespace mmo::testing
