// Cuts a byte stream that arrives in pieces into frames, without blocking:
// bytes are appended as the socket yields them, and Next() hands out each
// frame once all of its bytes are there.
//
// The frame layout is the wire's: a type code (0 to 20), then, except for
// a Ping, the body length as an unsigned varint and the body. A frame that
// announces more than the parser's body limit, a type code above 20, an
// overlong varint or a body that does not decode is an error; after an
// error the stream is beyond repair and the parser must not be used again.

#ifndef MMO_SERVER_FRAME_PARSER_H_
#define MMO_SERVER_FRAME_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/framing.h"
#include "protocol/message.h"
#include "util/status.h"

namespace mmo::server {

class FrameParser {
 public:
  explicit FrameParser(uint64_t max_body = kMaxFrameBody) : max_body_(max_body) {}

  void Append(std::string_view bytes);

  // One frame as it lies in the buffer; `body` stays valid until the next
  // call of Append or NextFrame.
  struct RawFrame {
    uint8_t code = 0;
    std::string_view body;
  };

  // Takes the next complete frame. Returns OK with `*complete` false when
  // its bytes have not all arrived yet.
  Status NextFrame(RawFrame* frame, bool* complete);

  // Takes and decodes the next complete frame. Returns OK with `*out` null
  // when its bytes have not all arrived yet.
  Status Next(MessagePtr* out);

  // Bytes received and not yet handed out.
  size_t buffered() const { return buf_.size() - pos_; }

 private:
  uint64_t max_body_;
  std::string buf_;
  size_t pos_ = 0;
};

}  // namespace mmo::server

#endif  // MMO_SERVER_FRAME_PARSER_H_
