// One client's non-blocking socket and where its session stands: the
// bytes read and not yet framed, the frames queued and not yet written,
// the handshake phase, the login challenge and the refusal count.
//
// The connection owns its socket and closes it when destroyed. Reading
// and writing never block: Receive() takes what the socket holds, Flush()
// writes what it will take and reports whether bytes are left over.

#ifndef MMO_SERVER_CONNECTION_H_
#define MMO_SERVER_CONNECTION_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "account/account.h"
#include "server/frame_parser.h"
#include "util/clock.h"
#include "util/status.h"

namespace mmo::server {

class Connection {
 public:
  // Takes ownership of the non-blocking socket `fd`, known to the event
  // loop as `id`. Frames announcing more than `max_body` bytes are garbage.
  Connection(int fd, uint64_t id, std::string peer, uint64_t max_body);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int fd() const { return fd_; }
  uint64_t id() const { return id_; }
  const std::string& peer() const { return peer_; }
  FrameParser& parser() { return parser_; }

  // Moves the bytes the socket holds (at most a bounded amount per call,
  // so one busy peer cannot starve the others) into the parser. Returns
  // EndOfStream once the peer has closed its side, IOError on failure.
  Status Receive();

  void Queue(std::string_view frame);
  // Writes queued bytes until none are left or the socket would block.
  Status Flush();
  size_t pending() const { return out_.size() - out_pos_; }

  enum class Phase { kAwaitVersion, kAwaitAuth, kPlaying };
  Phase phase = Phase::kAwaitVersion;
  account::Challenge challenge{};  // the first bytes of this connection's Helo
  int refusals = 0;
  int32_t player = 0;         // the player's count once in the world
  TimePoint last_heard{};     // when the last frame arrived
  bool closing = false;       // close as soon as the queued bytes are out
  bool writing = false;       // waiting for the socket to take more bytes
  bool flush_queued = false;  // listed for the next flush round

 private:
  int fd_;
  uint64_t id_;
  std::string peer_;
  FrameParser parser_;
  std::string out_;
  size_t out_pos_ = 0;
};

}  // namespace mmo::server

#endif  // MMO_SERVER_CONNECTION_H_
