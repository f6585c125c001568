// The client's entry: start-up, the opening screen, the game, shutdown.
//
// Start-up order: the log file and loggers; the definition cache (before
// the terminal, so a failure prints plainly); the shared state; the
// terminal; SIGINT and the signal watcher; the end-of-run request; the
// input pump; the opening screen and then the game screen.
//
// Every way out runs the end-of-run request: it posts an interrupt to the
// signal watcher, which sends Logout when a connection was ever made, sets
// `quitting`, stops the input pump and restores the terminal.

#include <google/protobuf/stubs/logging.h>
#include <signal.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "cache/store.h"
#include "client/context.h"
#include "client/input_pump.h"
#include "client/open_screens.h"
#include "client/signal_watcher.h"
#include "client/game/game_screen.h"
#include "log/logger.h"
#include "ui/termbox_screen.h"
#include "util/clock.h"

namespace mmo {
namespace {

// Runs the end-of-run request when it goes out of scope, on return and
// while a fatal error unwinds.
class EndOfRun {
 public:
  EndOfRun(SignalWatcher& watcher, const Loggers& loggers) : watcher_(watcher), loggers_(loggers) {}
  ~EndOfRun() {
    watcher_.Post();
    watcher_.Wait();
    loggers_.discard.Print("Goodbye.");
  }
  EndOfRun(const EndOfRun&) = delete;
  EndOfRun& operator=(const EndOfRun&) = delete;

 private:
  SignalWatcher& watcher_;
  const Loggers& loggers_;
};

int Main(const char* argv0) {
  ::signal(SIGPIPE, SIG_IGN);

  std::string error;
  std::shared_ptr<LogFile> log_file = LogFile::Open("client.log", &error);
  if (log_file == nullptr) {
    std::fprintf(stderr, "%sFailed to open log file: %s\n", LocalDateTime(std::time(nullptr)).c_str(),
                 error.c_str());
  }
  const Loggers loggers = Loggers::ForFile(log_file);
  // protobuf reports bad input (text that is not UTF-8, say) on stderr,
  // which would scribble over the game screen: send it to client.log.
  static const Logger* protobuf_log = &loggers.error;
  google::protobuf::SetLogHandler([](google::protobuf::LogLevel, const char* file, int line,
                                     const std::string& message) {
    protobuf_log->Print("protobuf " + std::string(file) + ":" + std::to_string(line) + ": " +
                        message);
  });

  std::string db_dir;
  std::unique_ptr<cache::Store> store;
  Status s = cache::StoreDirFor(argv0, &db_dir);
  if (s.ok()) s = cache::Store::Open(db_dir, loggers.error, &store);
  if (!s.ok()) {
    loggers.error.Print("Cannot open the local data cache: " + s.ToString());
    std::fprintf(stderr, "mmo-client: cannot open the local data cache: %s\n",
                 s.ToString().c_str());
    return 1;
  }

  std::unique_ptr<ui::TermboxScreen> terminal;
  s = ui::TermboxScreen::Open(&terminal);
  if (!s.ok()) {
    std::fprintf(stderr, "mmo-client: cannot initialise the terminal: %s\n", s.ToString().c_str());
    loggers.error.FatalExit("Failed to initialise the terminal: " + s.ToString());
  }

  SteadyClock clock;
  Context ctx(clock, *terminal, loggers, store.get(), MMO_SERVER_HOST, MMO_SERVER_PORT);

  SignalWatcher watcher;
  InputPump pump(
      [&terminal](ui::Event* ev, int timeout_ms, int wake_fd) {
        return terminal->PollEvent(ev, timeout_ms, wake_fd);
      },
      ctx.eventQueue, ctx.quitting, [&watcher] { watcher.Post(); });

  watcher.CatchSigint();
  watcher.Start([&] {
    if (ctx.server.HasWriter()) ctx.Send(mmoproto::Logout());
    ctx.quitting = true;
    ctx.wakeup.Notify();
    ctx.inbox.WakeAll();
    pump.Interrupt();
    terminal->Close();
  });

  try {
    EndOfRun end_of_run(watcher, loggers);
    account::Challenge challenge{};
    pump.Start();
    if (openScreen(ctx, challenge)) {
      if (ctx.player->inv.empty()) ctx.player->inv.reserve(75);
      chatScreen(ctx);
    }
  } catch (const FatalError& e) {
    pump.Stop();
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  pump.Stop();
  return 0;
}

}  // namespace
}  // namespace mmo

int main(int, char** argv) { return mmo::Main(argv[0]); }
