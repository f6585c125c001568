// A program running on a real terminal: a detached tmux pane of a fixed
// size on a tmux server of its own. Tests read the pane's text and send
// keys as a player would.

#ifndef MMO_TESTS_SUPPORT_TMUX_H_
#define MMO_TESTS_SUPPORT_TMUX_H_

#include <chrono>
#include <string>

namespace mmo::testing {

class TmuxPane {
 public:
  // Runs `command` (through sh) in `dir`, in a pane of `width` x `height`.
  TmuxPane(const std::string& dir, const std::string& command, int width, int height);
  ~TmuxPane();

  // The pane's text, rows joined with newlines.
  std::string Capture() const;
  // True once the pane shows `text`, polling for at most `timeout`.
  bool WaitFor(const std::string& text,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // tmux key names ("Enter", "Escape", "Down", "C-c") or, with literal,
  // plain text.
  void Keys(const std::string& keys, bool literal = false) const;
  // Records everything the program writes to the pane in `path`.
  void PipeTo(const std::string& path) const;

 private:
  std::string Tmux(const std::string& args) const;
  std::string socket_;
};

// Runs a shell command and returns its standard output.
std::string RunCommand(const std::string& command);

}  // namespace mmo::testing

#endif  // MMO_TESTS_SUPPORT_TMUX_H_
