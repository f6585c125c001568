// mmo-budget: measures the client's budgets on a real terminal (a tmux
// pane) against a scripted server: start-up time, idle CPU and terminal
// output, resident memory in a crowded location, and the rate at which a
// burst of server messages is worked off. Prints one table.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "protocol/framing.h"
#include "support/scripted_server.h"
#include "support/tmux.h"

namespace mmo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::ScriptedPeer;
using testing::ScriptedServer;
using testing::TmuxPane;

// Returns the whole file as binary; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A scratch directory with a copy of the client; the pane's output is
// recorded byte for byte in `out`.
struct Run {
  // Makes a fresh directory from the mkdtemp pattern, copies the client there and starts it in a
  // tmux pane of the given size.
  explicit Run(int width, int height) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mmo-budget-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    std::filesystem::copy_file(MMO_BUDGET_CLIENT, dir + "/mmo-client");
    // The shell writes its pid and a wall-clock nanosecond stamp t0, then execs the client, so the
    // pid and t0 both belong to the client. The half-second sleep leaves time for PipeTo to attach
    // before the client draws anything.
    pane = std::make_unique<TmuxPane>(
        dir, "sleep 0.5; date +%s%N > t0; echo $$ > pid; exec ./mmo-client", width, height);
    pane->PipeTo(dir + "/out");
  }
  // Closes the pane before removing the directory it runs in; removal errors go into ec, so the
  // destructor does not throw.
  ~Run() {
    pane.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Waits until the recorded output holds `text`; the time it first did.
  // Reads only what was added since the last look, so the watching costs
  // little of the machine the client runs on.
  bool WaitOutput(const std::string& text, std::chrono::seconds timeout, Clock::time_point* when) {
    const auto deadline = Clock::now() + timeout;
    size_t scanned = 0;
    std::string tail;
    while (Clock::now() < deadline) {
      std::ifstream in(dir + "/out", std::ios::binary);
      in.seekg(static_cast<std::streamoff>(scanned));
      std::string added(std::istreambuf_iterator<char>(in), {});
      scanned += added.size();
      tail += added;
      if (tail.find(text) != std::string::npos) {
        *when = Clock::now();
        return true;
      }
      // Keeps only the last text.size() bytes, which is enough to catch a match split between
      // reads: "burst-" kept from one read joins "done" from the next.
      if (tail.size() > text.size()) tail.erase(0, tail.size() - text.size());
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  // The pid the shell wrote before exec, or 0 while the file is missing or empty.
  pid_t Pid() {
    pid_t pid = 0;
    std::ifstream(dir + "/pid") >> pid;
    return pid;
  }
  long CpuTicks() {
    std::string stat = ReadFile("/proc/" + std::to_string(Pid()) + "/stat");
    // Starts after the last ')' so that a command name with spaces cannot shift the fields; +2
    // skips ") " to land on field 3.
    std::istringstream in(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Fields are counted from 3; fields 14 and 15 are the user and system time in clock ticks.
    for (int i = 3; i <= 15 && in >> field; ++i) {
      if (i == 14) utime = std::stol(field);
      if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
  }
  long RssKiB() {
    std::istringstream in(ReadFile("/proc/" + std::to_string(Pid()) + "/status"));
    std::string line;
    while (std::getline(in, line)) {
      // VmRSS is given in kB; stol skips the spaces after the six-character label and stops at "
      // kB". Returns -1 when the line is absent.
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
  }
  // The total bytes the pane has printed; the file is read whole on each call.
  size_t OutputBytes() { return ReadFile(dir + "/out").size(); }

  std::string dir;
  std::unique_ptr<TmuxPane> pane;
};

// User 1 is "tester", the name Enter logs in with, placed at a fixed position; the other users and
// the NPCs are spread by index multiples modulo 15200. Each NPC's pindex i % 8 picks one of the
// eight parent ids, which Templates() defines.
mmoproto::Location Crowd(int npcs, int players) {
  mmoproto::Location loc;
  for (int i = 1; i <= players; ++i) {
    mmoproto::User& u = (*loc.mutable_users())[i];
    u.set_count(i);
    u.set_username(i == 1 ? "tester" : "player" + std::to_string(i));
    u.set_pos(i == 1 ? 47 * 160 + 80 : (i * 37) % 15200);
    u.set_rune('@');
    u.set_hp(20);
    u.set_max_hp(20);
  }
  for (int t = 0; t < 8; ++t) loc.add_parent_ids("template-" + std::to_string(t));
  for (int i = 1; i <= npcs; ++i) {
    mmoproto::Npc& n = (*loc.mutable_npcs())[i];
    n.set_pindex(i % 8);
    n.set_pos((i * 7919) % 15200);
    n.set_hp(10);
    n.set_rarity(i % 4);
  }
  for (int i = 0; i < 150; ++i) loc.add_loot_pos((i * 101) % 15200);
  return loc;
}

// Eight NpcParents whose ids match Crowd's parent_ids.
mmoproto::Delivery Templates() {
  mmoproto::Delivery d;
  for (int t = 0; t < 8; ++t) {
    mmoproto::NpcParent* p = d.add_npc_parents();
    p->set_id("template-" + std::to_string(t));
    p->set_name("Beast" + std::to_string(t));
    p->set_rune('a' + t);
    p->set_lvl(t + 1);
    p->set_max_hp(10);
  }
  return d;
}

// Logs in as "tester" and loads `loc`. Null on failure.
std::unique_ptr<ScriptedPeer> Enter(ScriptedServer& server, Run& run, const mmoproto::Location& loc) {
  // Types the name on the opening screen, then plays the server's side in order: Version in, Helo
  // out, Auth in, then the player's User and the Location. Any wait that times out returns null.
  if (!run.pane->WaitFor("Register", 10s)) return nullptr;
  run.pane->Keys("Enter");
  run.pane->Keys("tester", true);
  run.pane->Keys("Enter");
  auto peer = server.Accept(10s);
  if (peer == nullptr || peer->Expect<mmoproto::Version>() == nullptr) return nullptr;
  mmoproto::Helo helo;
  helo.set_randbits("12345678");
  peer->Write(helo);
  if (peer->Expect<mmoproto::Auth>(10s) == nullptr) return nullptr;
  mmoproto::User me;
  me.set_count(1);
  me.set_hp(20);
  me.set_max_hp(20);
  peer->Write(me);
  peer->Write(loc);
  // The templates go out only if the client sends a Request within 2 s; the Request's contents are
  // not checked.
  if (auto request = peer->Expect<mmoproto::Request>(2s)) peer->Write(Templates());
  if (!run.pane->WaitFor("Target: None!", 10s)) return nullptr;
  return peer;
}

// The value and unit take 12 + 1 + 8 = 21 characters, the width of the header's Measured column.
void Row(const char* what, double value, const char* unit, const char* goal, bool met) {
  std::printf("| %-34s | %12.2f %-8s | %-14s | %-4s |\n", what, value, unit, goal, met ? "met" : "MISSED");
}

int Main() {
  std::printf("| %-34s | %21s | %-14s | %-4s |\n", "What", "Measured", "Goal", "");
  // Each dash run is its column's width plus two padding spaces: 34+2, 21+2, 14+2 and 4+2.
  std::printf("|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(23, '-').c_str(),
              std::string(16, '-').c_str(), std::string(6, '-').c_str());

  {  // Start-up: process start to the first drawn opening screen.
    Run run(80, 24);
    Clock::time_point shown;
    if (run.WaitOutput("Register", 10s, &shown)) {
      // t0 is wall-clock time, so the elapsed time is taken against system_clock. Subtracting how
      // long ago, on the steady clock, the text was first seen gives the time it appeared minus
      // t0. Example: t0 at 1000 ms, now at 1045 ms and the text seen 20 ms ago gives 25 ms.
      const auto now_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
      const long long t0 = std::stoll(ReadFile(run.dir + "/t0"));
      const double ms = (static_cast<double>(now_ns - t0) -
                         std::chrono::duration<double, std::nano>(Clock::now() - shown).count()) /
                        1e6;
      Row("start-up to the opening screen", ms, "ms", "<= 30 ms", ms <= 30);
    }
  }

  // Only the runs below connect; the start-up run stops at the opening screen.
  ScriptedServer server(MMO_BUDGET_PORT);
  {  // Idle, and memory in a crowded location.
    Run run(120, 40);
    auto peer = Enter(server, run, Crowd(2000, 200));
    if (peer != nullptr) {
      std::this_thread::sleep_for(1s);
      // RssKiB is read twice: once shown in MB and once checked against 16 × 1024 KiB.
      Row("resident memory, 2000 NPCs + 200 players", run.RssKiB() / 1024.0, "MB", "<= 16 MB",
          run.RssKiB() <= 16 * 1024);
      const long ticks0 = run.CpuTicks();
      const size_t bytes0 = run.OutputBytes();
      std::this_thread::sleep_for(10s);
      const double cpu =
          100.0 * static_cast<double>(run.CpuTicks() - ticks0) / (10.0 * ::sysconf(_SC_CLK_TCK));
      const double bytes = static_cast<double>(run.OutputBytes() - bytes0) / 10.0;
      Row("idle CPU in the game screen", cpu, "% core", "<= 0.5 %", cpu <= 0.5);
      Row("terminal output when idle", bytes, "B/s", "<= 100 B/s", bytes <= 100);

      // A burst: 20000 NPC moves sent at once, then a chat line that
      // shows when everything before it has been handled.
      std::string burst;
      std::string frame;
      // Every frame is appended to one buffer, so the whole burst goes out in a single write.
      for (int i = 0; i < 20000; ++i) {
        mmoproto::Move move;
        move.set_ncount(1 + i % 50);
        move.set_dir(i % 2 == 0 ? 1 : 3);
        BuildMessage(move, &frame);
        burst += frame;
      }
      mmoproto::Msg done;
      done.set_ucount(2);
      // WaitOutput watches for this text; it appears only once the moves ahead of it have been
      // handled.
      done.set_msg("burst-done");
      BuildMessage(done, &frame);
      burst += frame;
      const auto start = Clock::now();
      // The write runs on its own thread, so the watch starts while WriteRaw may still be waiting
      // for the client to read.
      std::thread writer([&] { peer->WriteRaw(burst); });
      Clock::time_point finished;
      const bool ok = run.WaitOutput("burst-done", 60s, &finished);
      writer.join();
      if (ok) {
        const double seconds = std::chrono::duration<double>(finished - start).count();
        // 20001 counts the 20000 moves and the closing Msg.
        Row("message burst (20000 NPC moves)", 20001 / seconds, "msg/s", ">= 30000", 20001 / seconds >= 30000);
      }
    }
  }
  return 0;
}

}  // namespace
}  // namespace mmo

int main() { return mmo::Main(); }
