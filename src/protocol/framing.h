// Frames on the wire: a one-byte type code, the body length as an unsigned
// varint, then the protobuf body. A Ping (code 4) is the type byte alone.
//
// The announced length is untrusted: a frame that announces more than
// kMaxFrameBody bytes is an error, and the body is read in bounded chunks,
// so memory is only taken for bytes that have actually arrived.

#ifndef MMO_PROTOCOL_FRAMING_H_
#define MMO_PROTOCOL_FRAMING_H_

#include <cstdint>
#include <string>

#include "protocol/buffered_io.h"
#include "protocol/message.h"
#include "util/status.h"

namespace mmo {

inline constexpr uint64_t kMaxFrameBody = 16u << 20;  // 16 MiB
inline constexpr uint8_t kPingCode = 4;

// Reads exactly one frame from `in` and stores its message in `*out`.
// Errors: the reader's own (end of stream included), "Invalid message type"
// for a code above 20, a malformed or oversized length, a body that ends
// early or does not decode. On error `*out` is left null.
Status ReadMessage(BufferedReader& in, MessagePtr* out);

// Builds the frame of `msg` into `*frame` (replacing its contents).
Status BuildMessage(const Message& msg, std::string* frame);

// Appends `value` as an unsigned varint.
void AppendVarint(std::string* out, uint64_t value);

}  // namespace mmo

#endif  // MMO_PROTOCOL_FRAMING_H_
