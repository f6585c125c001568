// A wake-up counter that one thread waits on while others notify it. The
// screen loops attach one Signal to both of their queues and wait on it,
// so the idle wait ends as soon as a key or a message arrives.

#ifndef MMO_UTIL_SIGNAL_H_
#define MMO_UTIL_SIGNAL_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace mmo {

class Signal {
 public:
  void Notify() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      ++generation_;
    }
    cv_.notify_all();
  }

  // The current generation; pass it to WaitFor to wait for a later Notify.
  uint64_t Generation() const {
    std::lock_guard<std::mutex> lock(mu_);
    return generation_;
  }

  // Waits until a Notify after `seen` or until `timeout` has passed.
  // Returns true when notified.
  bool WaitFor(uint64_t seen, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mu_);
    return cv_.wait_for(lock, timeout, [&] { return generation_ != seen; });
  }

 private:
  mutable std::mutex mu_;
  std::condition_variable cv_;
  uint64_t generation_ = 0;
};

}  // namespace mmo

#endif  // MMO_UTIL_SIGNAL_H_
