// mmo-server: the game server. Logs to stdout; SIGINT and SIGTERM save
// every player and stop it.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>

#include "log/logger.h"
#include "server/command_line.h"
#include "server/descriptor_limit.h"
#include "server/registration_pass.h"
#include "server/server.h"
#include "util/clock.h"

int main(int argc, char** argv) {
  using namespace mmo;
  using namespace mmo::server;
  CommandLine command_line;
  Status s = ParseCommandLine(argc, argv, &command_line);
  if (!s.ok()) {
    std::fprintf(stderr, "mmo-server: %s\n%s", s.ToString().c_str(), kUsage);
    return 2;
  }
  if (command_line.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Logger log(std::make_shared<LogFile>(dup(STDOUT_FILENO)), "", Logger::kDate | Logger::kTime);
  ServerOptions& options = command_line.options;
  if (!command_line.pass_given) {
    bool created = false;
    s = LoadOrCreateRegistrationPass(options.data_dir, &options.registration_pass, &created);
    if (!s.ok()) {
      log.Print("cannot set up the registration pass: " + s.ToString());
      return 1;
    }
    if (created) {
      log.Print("new registration pass: " + options.registration_pass + " (kept in " +
                RegistrationPassPath(options.data_dir) + ")");
    }
  }

  // The loop takes the termination signals from a signalfd; blocked here,
  // before any thread exists, they are blocked in every thread.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  RaiseDescriptorLimit();

  options.watch_signals = true;
  options.world.seed = std::random_device()();
  SteadyClock clock;
  Server server(std::move(options), &clock, &log);
  s = server.Start();
  if (!s.ok()) {
    log.Print("cannot start: " + s.ToString());
    return 1;
  }
  server.Run();
  return 0;
}
