// mmo-bots: a load driver. Starts build/mmo-server on a free loopback port
// with a fresh data directory, registers N simulated players, lets them
// walk and chat, and reports the world tick's lag as the server logs it
// (one "tick lag" line per 100 ticks, median and 99th percentile of that
// window) and the server's CPU use over the measured time.
//
//   mmo-bots [--players N] [--seconds S] [--warmup S] [--step-ms MS]
//            [--chat-seconds S] [--server PATH]

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "server/bots/server_process.h"
#include "server/bots/swarm.h"
#include "server/descriptor_limit.h"
#include "util/clock.h"

namespace {

using mmo::Status;

constexpr int kMaxPlayers = 2000;
constexpr int kMaxSeconds = 600;
// The same pass goes on the server's command line and into every bot's registration.
constexpr char kPass[] = "load test";

// Defaults used when a flag is absent; an empty server means the mmo-server next to this
// executable.
struct Settings {
  int players = 500;
  int seconds = 60;
  int warmup = 10;
  int step_ms = 1000;
  int chat_seconds = 30;
  std::string server;
};

// One "tick lag: median X ms, p99 Y ms, ..." line of the server's log.
struct LagReport {
  double median_ms = 0;
  double p99_ms = 0;
};

// The marker may sit anywhere in the line; parsing starts at it and succeeds only when both
// numbers are read, so a median without a p99 is rejected.
bool ParseLag(const std::string& line, LagReport* out) {
  size_t at = line.find("tick lag: median ");
  if (at == std::string::npos) return false;
  return std::sscanf(line.c_str() + at, "tick lag: median %lf ms, p99 %lf ms", &out->median_ms,
                     &out->p99_ms) == 2;
}

// Accepts only text that is entirely a decimal int within [lo, hi]: "12x", "" and out-of-range
// values return false and leave *out untouched.
bool ParseInt(std::string_view text, int lo, int hi, int* out) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) {
    return false;
  }
  *out = value;
  return true;
}

// Flags are read as name/value pairs; an unknown name or a bad value stops parsing with false.
bool ParseArgs(int argc, char** argv, Settings* s) {
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string_view name = argv[i];
    std::string_view value = argv[i + 1];
    bool ok = name == "--players"        ? ParseInt(value, 1, kMaxPlayers, &s->players)
              : name == "--seconds"      ? ParseInt(value, 1, kMaxSeconds, &s->seconds)
              : name == "--warmup"       ? ParseInt(value, 0, kMaxSeconds, &s->warmup)
              : name == "--step-ms"      ? ParseInt(value, 100, 60000, &s->step_ms)
              : name == "--chat-seconds" ? ParseInt(value, 1, kMaxSeconds, &s->chat_seconds)
              : name == "--server"       ? (s->server = value, true)
                                         : false;
    if (!ok) return false;
  }
  // An odd argc means every flag had its value: "mmo-bots --players" has argc 2, skips the loop
  // and fails here.
  return argc % 2 == 1;
}


double Seconds(mmo::Duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!ParseArgs(argc, argv, &settings)) {
    std::fprintf(stderr,
                 "usage: mmo-bots [--players N] [--seconds S] [--warmup S] [--step-ms MS]\n"
                 "                [--chat-seconds S] [--server PATH]\n");
    return 2;
  }
  if (settings.server.empty()) {
    // The path comes from this executable's own link in /proc, not from the working directory.
    settings.server = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "mmo-server";
  }
  mmo::server::RaiseDescriptorLimit();
  // mkdtemp replaces the XXXXXX in place, so the array then holds the created directory's path.
  char dir_template[] = "/tmp/mmo-bots-XXXXXX";
  if (mkdtemp(dir_template) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  std::string data_dir = dir_template;

  int rc = 0;
  {
    // The scope ends before remove_all, so the swarm and the server are destroyed first and the
    // data directory goes only after the server has been stopped.
    mmo::bots::ServerProcess server;
    Status s = server.Start(settings.server, data_dir, kPass);
    std::vector<LagReport> reports;
    // A report covers the 100 ticks before it: the first one after the
    // measurement starts still covers warm-up time and is left out.
    enum class Stage { kWarmUp, kFirstWindow, kMeasuring } stage = Stage::kWarmUp;
    // Runs between the swarm's waits: prints each tick-lag line and keeps those that arrive while
    // measuring; other log lines are dropped.
    auto drain_log = [&] {
      for (const std::string& line : server.ReadLines()) {
        LagReport report;
        if (!ParseLag(line, &report)) continue;
        bool counted = stage == Stage::kMeasuring;
        if (counted) reports.push_back(report);
        // The first report after measuring starts is printed as warm-up and only switches the
        // stage, so the next report is the first counted.
        if (stage == Stage::kFirstWindow) stage = Stage::kMeasuring;
        std::printf("%s %s\n", counted ? "measured:" : "warm-up: ", line.c_str());
      }
    };

    mmo::bots::SwarmOptions options;
    options.port = server.port();
    options.players = settings.players;
    options.registration_pass = kPass;
    options.step_interval = mmo::Millis(settings.step_ms);
    options.chat_interval = std::chrono::seconds(settings.chat_seconds);
    mmo::bots::Swarm swarm(options);
    mmo::SteadyClock clock;
    mmo::TimePoint start = clock.Now();
    if (s.ok()) s = swarm.Join(drain_log);
    if (s.ok()) {
      std::printf("%d players joined in %.1f s\n", settings.players, Seconds(clock.Now() - start));
      s = swarm.Play(clock.Now() + std::chrono::seconds(settings.warmup), drain_log);
    }
    // The CPU, time and frame baselines are taken after warm-up, so the rates printed below cover
    // only the measured span.
    double cpu_before = server.CpuSeconds();
    mmo::TimePoint measure_start = clock.Now();
    int64_t sent_before = swarm.frames_sent();
    int64_t received_before = swarm.frames_received();
    // Set before Play so drain_log, running inside Play, skips the one window that overlaps
    // warm-up.
    stage = Stage::kFirstWindow;
    if (s.ok()) s = swarm.Play(measure_start + std::chrono::seconds(settings.seconds), drain_log);
    double elapsed = Seconds(clock.Now() - measure_start);
    double cpu = server.CpuSeconds() - cpu_before;
    stage = Stage::kWarmUp;

    if (!s.ok()) {
      std::fprintf(stderr, "mmo-bots: %s\n", s.ToString().c_str());
      rc = 1;
    } else if (reports.empty()) {
      std::fprintf(stderr, "mmo-bots: no tick-lag report in the measured time\n");
      rc = 1;
    } else {
      std::vector<double> medians;
      double worst_p99 = 0;
      for (const LagReport& r : reports) {
        medians.push_back(r.median_ms);
        worst_p99 = std::max(worst_p99, r.p99_ms);
      }
      // The printed median is medians[size / 2] after sorting: for reports of 1, 2, 3 and 4 ms it
      // is 3 ms, the upper middle.
      std::sort(medians.begin(), medians.end());
      // CPU is a share of one core: 30 s of CPU over 60 s measured prints 50.0%; frame rates use
      // only the counts since the measured span began.
      std::printf(
          "\n%d players, %.0f s measured: tick lag median %.2f ms (median of %zu reports), "
          "p99 %.2f ms (worst report)\nserver CPU %.1f%% of one core; bots sent %.0f frames/s, "
          "received %.0f frames/s\n",
          settings.players, elapsed, medians[medians.size() / 2], reports.size(), worst_p99,
          100.0 * cpu / elapsed, static_cast<double>(swarm.frames_sent() - sent_before) / elapsed,
          static_cast<double>(swarm.frames_received() - received_before) / elapsed);
    }
    server.Stop();
  }
  // Reached on every path once the directory exists, failures included, since no return comes
  // between mkdtemp's success and here.
  std::filesystem::remove_all(data_dir);
  return rc;
}
