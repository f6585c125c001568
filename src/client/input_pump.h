// The input pump: a thread that moves terminal events into the event queue
// for as long as the program runs. Every kind of event is forwarded. Ctrl+C
// (which a raw-mode terminal delivers as a key, not as SIGINT) is also
// reported through `on_interrupt`, so it ends the program like SIGINT.
//
// Stop() ends the thread promptly whether it waits on the terminal or on a
// full queue.

#ifndef MMO_CLIENT_INPUT_PUMP_H_
#define MMO_CLIENT_INPUT_PUMP_H_

#include <atomic>
#include <functional>
#include <thread>

#include "ui/screen.h"
#include "util/bounded_queue.h"

namespace mmo {

class InputPump {
 public:
  // Waits up to `timeout_ms` for one terminal event, returning early when
  // `wake_fd` becomes readable. True with `*ev` filled when one arrived.
  using PollFn = std::function<bool(ui::Event* ev, int timeout_ms, int wake_fd)>;

  // REQUIRES: `queue` and `quitting` outlive the pump.
  InputPump(PollFn poll, BoundedQueue<ui::Event>& queue, const std::atomic<bool>& quitting,
            std::function<void()> on_interrupt);
  ~InputPump();
  InputPump(const InputPump&) = delete;
  InputPump& operator=(const InputPump&) = delete;

  void Start();
  // Interrupts the terminal wait (the pump then sees `quitting`).
  void Interrupt();
  // Interrupts, stops waiting on the queue and joins the thread. Idempotent.
  void Stop();

 private:
  void Run();

  PollFn poll_;
  BoundedQueue<ui::Event>& queue_;
  const std::atomic<bool>& quitting_;
  std::function<void()> on_interrupt_;
  std::atomic<bool> stop_{false};
  int wake_pipe_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace mmo

#endif  // MMO_CLIENT_INPUT_PUMP_H_
