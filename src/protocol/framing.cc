/*
 * Reads and builds frames made of a type byte, a varint length and a protobuf body. ReadMessage
 * turns the code into an empty message through NewMsg and bounds the length by kMaxFrameBody. It
 * then decodes the body in place from the reader's buffer, or from chunks copied out of it.
 * BuildMessage writes the same layout.
 */
#include "protocol/framing.h"

#include <algorithm>

namespace mmo {

namespace {

// Body bytes are taken from the stream in chunks of at most this size, so
// a hostile length cannot make us reserve memory ahead of the data.
constexpr size_t kBodyChunk = 64 * 1024;

Status ReadVarint(BufferedReader& in, uint64_t* value) {
  uint64_t result = 0;
  // Each byte carries seven payload bits, low bits first, in at most ten bytes; the tenth (shift
  // 63) may only carry the top bit, so a value above 1 there is rejected.
  for (int shift = 0; shift < 64; shift += 7) {
    uint8_t byte;
    Status s = in.ReadByte(&byte);
    if (!s.ok()) return s;
    if (shift == 63 && byte > 1) return Status::Corruption("varint overflows a 64-bit integer");
    result |= static_cast<uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) {
      *value = result;
      return Status::OK();
    }
  }
  return Status::Corruption("varint overflows a 64-bit integer");
}

}  // namespace

// Example: 300 becomes 0xAC (its low seven bits, 44, with the continuation bit) and then 0x02.
void AppendVarint(std::string* out, uint64_t value) {
  while (value >= 0x80) {
    out->push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out->push_back(static_cast<char>(value));
}

Status ReadMessage(BufferedReader& in, MessagePtr* out) {
  // Cleared first so that every early return leaves *out null.
  out->reset();
  uint8_t code;
  Status s = in.ReadByte(&code);
  if (!s.ok()) return s;
  MessagePtr msg = NewMsg(code);
  if (msg == nullptr) return Status::Corruption("Invalid message type");
  if (code == kPingCode) {
    *out = std::move(msg);
    return Status::OK();
  }
  uint64_t length = 0;
  s = ReadVarint(in, &length);
  if (!s.ok()) return s;
  if (length > kMaxFrameBody) return Status::Corruption("frame body too large");
  if (length > 0) {
    std::string_view buffered = in.Buffered();
    // This is the fast path, taken when the reader already holds all `length` bytes. Skip also
    // runs after a failed decode, so the stream is left at the next frame.
    if (buffered.size() >= length) {
      // The whole body is in the buffer: decode it in place.
      if (!msg->ParseFromArray(buffered.data(), static_cast<int>(length))) {
        in.Skip(length);
        return Status::Corruption("cannot decode " + msg->GetDescriptor()->name());
      }
      in.Skip(length);
    } else {
      std::string body;
      while (body.size() < length) {
        // Example: a 100000-byte body is read as 65536 and then 34464 bytes, so body only grows as
        // data arrives.
        size_t chunk = std::min<uint64_t>(length - body.size(), kBodyChunk);
        size_t old = body.size();
        body.resize(old + chunk);
        s = in.ReadFull(body.data() + old, chunk);
        if (!s.ok()) return s;
      }
      if (!msg->ParseFromString(body)) {
        return Status::Corruption("cannot decode " + msg->GetDescriptor()->name());
      }
    }
  }
  *out = std::move(msg);
  return Status::OK();
}

Status BuildMessage(const Message& msg, std::string* frame) {
  frame->clear();
  int code = TypeCode(msg);
  frame->push_back(static_cast<char>(code));
  if (code == kPingCode) return Status::OK();
  size_t size = msg.ByteSizeLong();
  if (size > kMaxFrameBody) {
    frame->clear();
    return Status::InvalidArgument("message too large to frame");
  }
  AppendVarint(frame, size);
  size_t header = frame->size();
  frame->resize(header + size);
  if (!msg.SerializeToArray(frame->data() + header, static_cast<int>(size))) {
    frame->clear();
    return Status::InvalidArgument("cannot encode " + msg.GetDescriptor()->name());
  }
  return Status::OK();
}

}  // namespace mmo
