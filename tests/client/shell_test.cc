// The input pump and the signal watcher: events reach the queue, Ctrl+C
// and SIGINT start the shutdown, and nothing holds up the exit.

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <thread>

#include "client/input_pump.h"
#include "client/signal_watcher.h"

namespace mmo {
namespace {

TEST(InputPumpTest, ForwardsEveryEventAndReportsCtrlC) {
  BoundedQueue<ui::Event> queue(5);
  std::atomic<bool> quitting{false};
  std::atomic<int> interrupts{0};
  std::atomic<int> next{0};
  // Three events in order: a character, a resize and Ctrl+C.
  const ui::Event script[] = {ui::Event::Char('a'), ui::Event{ui::Event::kResize, 0, 0, 0, 90, 30, 0, 0},
                              ui::Event::Key(ui::key::kCtrlC)};
  InputPump pump(
      [&](ui::Event* ev, int, int) {
        int i = next.fetch_add(1);
        if (i >= 3) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return false;
        }
        *ev = script[i];
        return true;
      },
      queue, quitting, [&] { interrupts++; });
  pump.Start();
  for (const ui::Event& expected : script) {
    // A predicate that never holds makes PopUntil wait for the next event.
    auto ev = queue.PopUntil([] { return false; });
    ASSERT_TRUE(ev.has_value());
    EXPECT_EQ(ev->type, expected.type);
    EXPECT_EQ(ev->ch, expected.ch);
    EXPECT_EQ(ev->key, expected.key);
  }
  pump.Stop();
  // Ctrl+C was both forwarded to the queue and reported exactly once.
  EXPECT_EQ(interrupts, 1);
}

TEST(InputPumpTest, StopsWhileBlockedOnAFullQueue) {
  BoundedQueue<ui::Event> queue(5);
  std::atomic<bool> quitting{false};
  InputPump pump(
      [](ui::Event* ev, int, int) {
        *ev = ui::Event::Char('x');
        return true;
      },
      queue, quitting, nullptr);
  pump.Start();
  while (queue.Size() < 5) std::this_thread::yield();
  pump.Stop();  // must return although nobody takes events any more
  EXPECT_EQ(queue.Size(), 5u);
}

TEST(SignalWatcherTest, PostRunsTheShutdownOnce) {
  SignalWatcher watcher;
  std::atomic<int> runs{0};
  watcher.Start([&] { runs++; });
  watcher.Post();
  watcher.Post();  // a second interrupt never blocks
  // Wait returns once the shutdown callback has run.
  watcher.Wait();
  EXPECT_EQ(runs, 1);
}

TEST(SignalWatcherTest, SigintStartsTheShutdown) {
  SignalWatcher watcher;
  // CatchSigint comes before raise, so SIGINT reaches the watcher instead of ending the test
  // process.
  watcher.CatchSigint();
  std::atomic<bool> ran{false};
  watcher.Start([&] { ran = true; });
  ASSERT_EQ(::raise(SIGINT), 0);
  ASSERT_EQ(::raise(SIGINT), 0);
  watcher.Wait();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace mmo
