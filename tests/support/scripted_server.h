// A scripted game server for tests: listens on a loopback port chosen by
// the system, accepts connections, and lets the test read the client's
// frames and write the server's, one by one. Every read waits at most a
// few seconds, so a test that expects a frame that never comes fails
// instead of hanging.

#ifndef MMO_TESTS_SUPPORT_SCRIPTED_SERVER_H_
#define MMO_TESTS_SUPPORT_SCRIPTED_SERVER_H_

#include <chrono>
#include <memory>
#include <string>

#include "protocol/buffered_io.h"
#include "protocol/message.h"
#include "util/status.h"

namespace mmo::testing {

// One accepted connection, seen from the server's side.
class ScriptedPeer {
 public:
  explicit ScriptedPeer(int fd);
  ~ScriptedPeer();

  // The next frame from the client, or null (with `*error` set when given)
  // on a time-out, the end of the stream or a bad frame.
  MessagePtr Read(std::chrono::milliseconds timeout = std::chrono::seconds(5),
                  Status* error = nullptr);
  // Reads the next frame and returns it as T, or null when it is not a T.
  template <typename T>
  std::unique_ptr<T> Expect(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    MessagePtr m = Read(timeout);
    if (m == nullptr || m->GetDescriptor() != T::descriptor()) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(m.release()));
  }
  // True when nothing arrives within `quiet`.
  bool Silent(std::chrono::milliseconds quiet = std::chrono::milliseconds(200));
  // Writes one frame (or raw bytes) and flushes.
  bool Write(const Message& msg);
  bool WriteRaw(const std::string& bytes);
  // Closes the connection.
  void Close();

 private:
  int fd_;
  FdSource source_;
  BufferedReader reader_;
};

class ScriptedServer {
 public:
  // Listens on 127.0.0.1, on `port` or (0) a port chosen by the system.
  explicit ScriptedServer(int port = 0);
  ~ScriptedServer();
  int port() const { return port_; }
  // Waits for the next connection; null on a time-out.
  std::unique_ptr<ScriptedPeer> Accept(
      std::chrono::milliseconds timeout = std::chrono::seconds(5));

 private:
  int listen_fd_ = -1;
  int port_ = 0;
};

// A port on which nothing listens (bound, then closed).
int UnusedPort();

}  // namespace mmo::testing

#endif  // MMO_TESTS_SUPPORT_SCRIPTED_SERVER_H_
