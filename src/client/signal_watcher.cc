/*
 * SIGINT and Post() both write one byte into a nonblocking pipe. The watcher thread blocks in poll
 * on its read end and runs shutdown once the first byte arrives. It then fulfils the promise that
 * Wait() blocks on.
 */
#include "client/signal_watcher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace mmo {

namespace {

std::atomic<int> sigint_pipe{-1};

// Only an atomic load and a write run here; errno is restored for the interrupted code.
extern "C" void OnSigint(int) {
  int saved = errno;
  int fd = sigint_pipe.load();
  if (fd >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

SignalWatcher::SignalWatcher() {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) pipe_[0] = pipe_[1] = -1;
}

SignalWatcher::~SignalWatcher() {
  if (thread_.joinable()) {
    Post();
    thread_.join();
  }
  int expected = pipe_[1];
  // The handler's pipe is cleared only if it still names this write end, before that end closes.
  sigint_pipe.compare_exchange_strong(expected, -1);
  for (int fd : pipe_) {
    if (fd >= 0) ::close(fd);
  }
}

void SignalWatcher::CatchSigint() {
  sigint_pipe = pipe_[1];
  struct sigaction sa {};
  sa.sa_handler = OnSigint;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &sa, nullptr);
}

void SignalWatcher::Start(std::function<void()> shutdown) {
  thread_ = std::thread([this, shutdown = std::move(shutdown)] {
    pollfd p{pipe_[0], POLLIN, 0};
    // A poll interrupted by a signal is retried. Any other return, errors included, goes on to
    // shutdown.
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
    shutdown();
    done_.set_value();
  });
}

void SignalWatcher::Post() {
  if (pipe_[1] >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(pipe_[1], &byte, 1);
  }
}

void SignalWatcher::Wait() {
  if (!thread_.joinable()) return;
  done_.get_future().wait();
  thread_.join();
}

}  // namespace mmo
