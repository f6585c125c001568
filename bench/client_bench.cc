// The client's request exchange: one SendRecv round trip over loopback
// against a peer that echoes every byte back.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "client/context.h"
#include "ui/memory_screen.h"
#include "util/clock.h"

namespace mmo {
namespace {

// A connected loopback TCP pair: {client end, server end}.
std::pair<int, int> LoopbackPair() {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listener, 1);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  int client = ::socket(AF_INET, SOCK_STREAM, 0);
  ::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  int server = ::accept(listener, nullptr, nullptr);
  ::close(listener);
  int one = 1;
  ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return {client, server};
}

void BM_SendRecv(benchmark::State& state) {
  ManualClock clock;
  ui::MemoryScreen screen(80, 24);
  const Loggers loggers = Loggers::ForFile(nullptr);
  Context ctx(clock, screen, loggers, nullptr, "127.0.0.1", 0);
  auto [client, server] = LoopbackPair();
  std::thread echo([fd = server] {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
      if (::write(fd, buf, static_cast<size_t>(n)) != n) break;
    }
  });
  ctx.server.Adopt(client);
  mmoproto::Request request;
  request.add_item_ids("sword-of-benchmarking");
  for (auto _ : state) {
    auto [reply, sent] = ctx.server.SendRecv(request);
    if (!sent || reply == nullptr) state.SkipWithError("no reply");
  }
  ctx.server.Close();  // also ends the echo: the peer sees the end of stream
  ::shutdown(server, SHUT_RDWR);
  echo.join();
  ::close(server);
}
BENCHMARK(BM_SendRecv)->UseRealTime();

}  // namespace
}  // namespace mmo
