// A bounded multi-producer, multi-consumer FIFO queue for handing items
// between threads (terminal events, decoded server messages).
//
// Producers block in Push() while the queue is full; consumers take items
// without blocking (TryPop) or wait for one (PopUntil). Close() wakes every
// waiter for good: Push() then returns false at once, and consumers drain
// what is left. A Signal, when attached, is notified on every push and on
// Close(), so one thread can wait on several queues at once.

#ifndef MMO_UTIL_BOUNDED_QUEUE_H_
#define MMO_UTIL_BOUNDED_QUEUE_H_

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "util/signal.h"

namespace mmo {

template <typename T>
class BoundedQueue {
 public:
  // REQUIRES: capacity > 0. `signal`, if given, outlives the queue.
  explicit BoundedQueue(size_t capacity, Signal* signal = nullptr)
      : capacity_(capacity), signal_(signal) {}

  BoundedQueue(const BoundedQueue&) = delete;
  BoundedQueue& operator=(const BoundedQueue&) = delete;

  // Appends `item`, waiting while the queue is full. Returns false, and
  // drops the item, once the queue is closed.
  bool Push(T item) {
    {
      std::unique_lock<std::mutex> lock(mu_);
      not_full_.wait(lock, [&] { return closed_ || items_.size() < capacity_; });
      if (closed_) return false;
      items_.push_back(std::move(item));
    }
    not_empty_.notify_one();
    if (signal_ != nullptr) signal_->Notify();
    return true;
  }

  // Appends `item` unless the queue is full or closed; never waits.
  bool TryPush(T item) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (closed_ || items_.size() >= capacity_) return false;
      items_.push_back(std::move(item));
    }
    not_empty_.notify_one();
    if (signal_ != nullptr) signal_->Notify();
    return true;
  }

  // Takes the oldest item if there is one; never waits.
  std::optional<T> TryPop() {
    std::optional<T> item;
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (items_.empty()) return std::nullopt;
      item.emplace(std::move(items_.front()));
      items_.pop_front();
    }
    not_full_.notify_one();
    return item;
  }

  // Waits for an item. Returns nothing once `give_up()` is true (checked
  // whenever the queue is woken, and at least every `poll` interval) or the
  // queue is closed and empty.
  template <typename GiveUp>
  std::optional<T> PopUntil(GiveUp give_up,
                            std::chrono::milliseconds poll = std::chrono::milliseconds(50)) {
    std::optional<T> item;
    {
      std::unique_lock<std::mutex> lock(mu_);
      while (items_.empty()) {
        if (closed_ || give_up()) return std::nullopt;
        not_empty_.wait_for(lock, poll);
      }
      item.emplace(std::move(items_.front()));
      items_.pop_front();
    }
    not_full_.notify_one();
    return item;
  }

  // Wakes every waiter so that it checks its give-up condition again.
  void WakeAll() {
    { std::lock_guard<std::mutex> lock(mu_); }
    not_empty_.notify_all();
    not_full_.notify_all();
    if (signal_ != nullptr) signal_->Notify();
  }

  // Refuses further pushes and wakes every waiter.
  void Close() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      closed_ = true;
    }
    not_empty_.notify_all();
    not_full_.notify_all();
    if (signal_ != nullptr) signal_->Notify();
  }

  bool Empty() const {
    std::lock_guard<std::mutex> lock(mu_);
    return items_.empty();
  }

  size_t Size() const {
    std::lock_guard<std::mutex> lock(mu_);
    return items_.size();
  }

 private:
  const size_t capacity_;
  Signal* const signal_;
  mutable std::mutex mu_;
  std::condition_variable not_empty_;
  std::condition_variable not_full_;
  std::deque<T> items_;
  bool closed_ = false;
};

}  // namespace mmo

#endif  // MMO_UTIL_BOUNDED_QUEUE_H_
