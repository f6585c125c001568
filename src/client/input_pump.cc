/*
 * Runs a thread that waits on the terminal through the injected poll function and pushes each
 * event into the bounded queue. A bare Ctrl+C key fires the interrupt callback before it is
 * queued. A nonblocking wake pipe lets Interrupt and Stop cut a terminal wait short. Stop also
 * closes the queue, so a Push that is blocked returns.
 */
#include "client/input_pump.h"

#include <fcntl.h>
#include <unistd.h>

namespace mmo {

namespace {
// The longest a terminal wait lasts before the pump looks at its flags
// again; a resize is noticed within this time.
constexpr int kPollMillis = 100;
}  // namespace

InputPump::InputPump(PollFn poll, BoundedQueue<ui::Event>& queue,
                     const std::atomic<bool>& quitting, std::function<void()> on_interrupt)
    : poll_(std::move(poll)),
      queue_(queue),
      quitting_(quitting),
      on_interrupt_(std::move(on_interrupt)) {
  // On failure both ends stay -1, so Interrupt writes nothing and a wait ends only at its timeout.
  if (::pipe2(wake_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe_[0] = wake_pipe_[1] = -1;
}

InputPump::~InputPump() {
  Stop();
  for (int fd : wake_pipe_) {
    if (fd >= 0) ::close(fd);
  }
}

void InputPump::Start() { thread_ = std::thread(&InputPump::Run, this); }

void InputPump::Interrupt() {
  if (wake_pipe_[1] >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_pipe_[1], &byte, 1);
  }
}

void InputPump::Stop() {
  stop_ = true;
  Interrupt();
  queue_.Close();
  if (thread_.joinable()) thread_.join();
}

void InputPump::Run() {
  while (!quitting_ && !stop_) {
    ui::Event ev;
    if (!poll_(&ev, kPollMillis, wake_pipe_[0])) continue;
    if (ev.type == ui::Event::kKey && ev.key == ui::key::kCtrlC && ev.ch == 0 && on_interrupt_) {
      on_interrupt_();
    }
    // A false result means Stop closed the queue, and the thread ends.
    if (!queue_.Push(ev)) return;
  }
}

}  // namespace mmo
