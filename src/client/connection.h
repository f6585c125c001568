// The one TCP connection to the game server.
//
// connect() dials (only while not connected), starts the reader thread,
// sends Version 7 and takes the server's Helo challenge from the inbox.
// The reader thread turns the byte stream into messages in the inbox until
// the first read error, then adds "Reader disconnected." to the message log
// and clears connected(). Send() writes and flushes one whole frame under
// the writer lock; WriteUnflushed() + Flush() serve the game loop's
// keep-alive and the movement keys, which write frames and flush later.
//
// Every wait on the inbox ends when a message arrives, when the reader has
// stopped and the inbox is empty, or when `quitting` is set.

#ifndef MMO_CLIENT_CONNECTION_H_
#define MMO_CLIENT_CONNECTION_H_

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "client/message_log.h"
#include "log/logger.h"
#include "protocol/buffered_io.h"
#include "protocol/message.h"
#include "util/bounded_queue.h"
#include "util/status.h"

namespace mmo {

inline constexpr int kProtocolVersion = 7;

class Connection {
 public:
  // REQUIRES: every argument outlives the connection.
  Connection(BoundedQueue<MessagePtr>& inbox, MessageLog& log, const Loggers& loggers,
             const std::atomic<bool>& quitting, std::string host, int port);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Makes sure a connection is up and returns the server's challenge, or
  // `current` unchanged when already connected (and `force` is false).
  // Absent when the dial fails or the server does not answer with Helo;
  // the reason is in the message log. `draw_log` is called after
  // "Connecting to server." is added, to show it before the dial blocks.
  std::optional<std::string> connect(const std::string& current, bool force,
                                     const std::function<void()>& draw_log);

  // Frames `msg` and writes and flushes it. False when not connected, when
  // it cannot be framed, or when the write fails.
  bool Send(const Message& msg);

  // Empties the inbox, sends `request` and waits for the next message.
  // {null, false} when Send failed; {null, true} when the wait ended
  // without a message (the reader stopped, or quitting).
  std::pair<MessagePtr, bool> SendRecv(const Message& request);

  // Writes a frame into the writer without flushing, whether or not the
  // reader still runs. False when there is no writer or the write failed.
  bool WriteUnflushed(const Message& msg);
  // Flushes the writer. OK when there is no writer.
  Status Flush();

  // Waits for the next inbox message (see the class comment).
  MessagePtr NextMessage();

  bool connected() const { return connected_.load(); }
  // True once a dial has succeeded in this run (a writer exists).
  bool HasWriter() const;

  // Takes over an already connected socket `fd`: wraps it in the reader
  // and the writer and starts the reader thread. Used by connect() after a
  // successful dial, and by tests with a socket pair.
  void Adopt(int fd);

  // Shuts the socket down for reading so that the reader thread ends, and
  // joins it. Called once at exit.
  void Close();

 private:
  void ReaderLoop(int fd);

  BoundedQueue<MessagePtr>& inbox_;
  MessageLog& log_;
  const Loggers& loggers_;
  const std::atomic<bool>& quitting_;
  const std::string host_;
  const int port_;

  std::atomic<bool> connected_{false};
  mutable std::mutex writer_mu_;  // guards fd_, writer_ and every write + flush
  int fd_ = -1;
  std::unique_ptr<BufferedWriter> writer_;
  std::thread reader_;
  std::string frame_;  // scratch buffer for frames, under writer_mu_
};

}  // namespace mmo

#endif  // MMO_CLIENT_CONNECTION_H_
