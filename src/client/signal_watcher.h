// The signal watcher: a thread that runs the shutdown steps once, when
// SIGINT arrives or the end-of-run request posts an interrupt.
//
// SIGINT is caught by a handler that only writes a byte into a pipe, so a
// second SIGINT never blocks anything; Post() writes the same byte. The
// watcher runs `shutdown` on its own thread, then signals completion,
// which Wait() receives.

#ifndef MMO_CLIENT_SIGNAL_WATCHER_H_
#define MMO_CLIENT_SIGNAL_WATCHER_H_

#include <functional>
#include <future>
#include <thread>

namespace mmo {

class SignalWatcher {
 public:
  SignalWatcher();
  ~SignalWatcher();
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

  // Routes SIGINT to this watcher (one watcher per process).
  void CatchSigint();
  // Starts the thread that waits for the first interrupt and then runs
  // `shutdown`.
  void Start(std::function<void()> shutdown);
  // Posts an interrupt, as SIGINT does. Never waits.
  void Post();
  // Waits until the shutdown steps have run, then joins the thread.
  void Wait();

 private:
  int pipe_[2] = {-1, -1};
  std::promise<void> done_;
  std::thread thread_;
};

}  // namespace mmo

#endif  // MMO_CLIENT_SIGNAL_WATCHER_H_
