// A client context on an in-memory screen with a manual clock, for the
// status bar's tests, and the far end of a socket pair that reads what the
// client sends.

#ifndef MMO_TESTS_STATUS_STATUS_FIXTURE_H_
#define MMO_TESTS_STATUS_STATUS_FIXTURE_H_

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "client/context.h"
#include "protocol/framing.h"
#include "ui/memory_screen.h"
#include "util/utf8.h"

namespace mmo {

class StatusTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 80;
  static constexpr int kHeight = 40;
  static constexpr int kX = kWidth - 31;  // where the bar places its views
  static constexpr int kY = 11;

  ~StatusTest() override { ::unlink(log_path_.c_str()); }

  User& player() { return *ctx_.player; }
  std::string Text(int x, int y, int length) const { return screen_.Text(x, y, length); }
  // Row y from column x to the screen's right edge, trailing blanks removed.
  std::string Row(int x, int y) const {
    std::string text = screen_.Text(x, y, kWidth - x);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // Everything written to client.log so far.
  std::string LogText() const {
    std::ifstream in(log_path_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The newest line of the message log, without its padding.
  std::string NewestMessage() const {
    std::u32string line = ctx_.messageLog.Line(0);
    line.erase(line.find_last_not_of(U'\0') + 1);
    return EncodeUtf8(line);
  }

  ManualClock clock_;
  ui::MemoryScreen screen_{kWidth, kHeight};
  std::string log_path_;
  Loggers loggers_ = Loggers::ForFile(TempLog(&log_path_));
  Context ctx_{clock_, screen_, loggers_, nullptr, "127.0.0.1", 0};

 private:
  static std::shared_ptr<LogFile> TempLog(std::string* path) {
    std::string name = ::testing::TempDir() + "status_log_XXXXXX";
    const int fd = ::mkstemp(name.data());
    EXPECT_GE(fd, 0);
    *path = name;
    return std::make_shared<LogFile>(fd);
  }
};

inline ItemPtr NewItem(const std::string& id, const std::string& name, int rarity = 1) {
  auto item = std::make_shared<mmoproto::Item>();
  item->set_id(id);
  item->set_name(name);
  item->set_rarity(rarity);
  return item;
}

inline NpcPtr NewNpc(int32_t count, int32_t pos, const std::string& name = "Rat") {
  auto npc = std::make_shared<mmoproto::Npc>();
  npc->set_count(count);
  npc->set_pos(pos);
  npc->set_name(name);
  return npc;
}

// The server's end of a socket pair whose other end the context's
// connection has adopted.
class ServerEnd {
 public:
  explicit ServerEnd(Context& ctx) : ServerEnd(ctx, SocketPair()) {}
  ~ServerEnd() { ::close(fd_); }
  ServerEnd(const ServerEnd&) = delete;
  ServerEnd& operator=(const ServerEnd&) = delete;

  // The next message the client sent, as T; null when it is of another kind
  // or nothing was sent. Every Send has flushed its frame before returning,
  // so a message that was sent is already readable.
  template <typename T>
  std::unique_ptr<T> Next() {
    if (!Pending()) return nullptr;
    MessagePtr msg;
    if (!ReadMessage(reader_, &msg).ok() || As<T>(msg.get()) == nullptr) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(msg.release()));
  }

  // True when the client has sent something not yet read.
  bool Pending() {
    if (!reader_.Buffered().empty()) return true;
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
  }

 private:
  ServerEnd(Context& ctx, std::array<int, 2> fds) : fd_(fds[1]), source_(fds[1]) {
    ctx.server.Adopt(fds[0]);
  }
  static std::array<int, 2> SocketPair() {
    std::array<int, 2> fds{-1, -1};
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds.data()), 0);
    return fds;
  }

  int fd_;
  FdSource source_;
  BufferedReader reader_{&source_};
};

}  // namespace mmo

#endif  // MMO_TESTS_STATUS_STATUS_FIXTURE_H_
