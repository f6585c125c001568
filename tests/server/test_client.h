// A blocking test client speaking the wire protocol through the project's
// own framing: it connects to a server on loopback, writes frames and
// reads messages, giving up on a read after a few seconds so that a
// missing answer fails the test instead of hanging it.

#ifndef MMO_TESTS_SERVER_TEST_CLIENT_H_
#define MMO_TESTS_SERVER_TEST_CLIENT_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "account/account.h"
#include "protocol/buffered_io.h"
#include "protocol/message.h"

namespace mmo::server::testing {

class TestClient {
 public:
  // Connects to 127.0.0.1:`port`; null when that fails.
  static std::unique_ptr<TestClient> Connect(int port);
  ~TestClient();

  void Send(const Message& msg);
  void SendBytes(std::string_view bytes);

  // The next message; null on a read error, the end of the stream or time-out.
  MessagePtr Read();

  // The next message when it is a T; null otherwise.
  template <typename T>
  std::unique_ptr<T> Expect() {
    return Cast<T>(Read());
  }

  // Reads past other messages to the first T that `accept` takes; null when
  // the stream ends or times out first.
  template <typename T>
  std::unique_ptr<T> WaitFor(const std::function<bool(const T&)>& accept = nullptr) {
    for (MessagePtr msg = Read(); msg != nullptr; msg = Read()) {
      const T* typed = As<T>(msg.get());
      if (typed != nullptr && (accept == nullptr || accept(*typed))) return Cast<T>(std::move(msg));
    }
    return nullptr;
  }

  // Whether the server has closed the connection (messages before the end
  // of the stream are read and dropped).
  bool WaitForClose();

  // Sends Version 7 and returns the first 8 bytes of the Helo challenge.
  account::Challenge Hello();

 private:
  explicit TestClient(int fd);

  template <typename T>
  static std::unique_ptr<T> Cast(MessagePtr msg) {
    if (As<T>(msg.get()) == nullptr) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(msg.release()));
  }

  int fd_;
  FdSource source_;
  BufferedReader reader_;
};

}  // namespace mmo::server::testing

#endif  // MMO_TESTS_SERVER_TEST_CLIENT_H_
