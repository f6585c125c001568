#include "server/frame_parser.h"

namespace mmo::server {

namespace {

// A varint of a 64-bit length takes at most 10 bytes.
constexpr size_t kMaxVarintBytes = 10;

// Consumed bytes are dropped from the front once they are this many and
// make up more than half of the buffer, so compaction stays linear.
constexpr size_t kCompactAfter = 64 * 1024;

}  // namespace

void FrameParser::Append(std::string_view bytes) {
  if (pos_ == buf_.size()) {
    buf_.clear();
    pos_ = 0;
  } else if (pos_ >= kCompactAfter && pos_ * 2 >= buf_.size()) {
    buf_.erase(0, pos_);
    pos_ = 0;
  }
  buf_.append(bytes);
}

Status FrameParser::NextFrame(RawFrame* frame, bool* complete) {
  *complete = false;
  std::string_view data(buf_.data() + pos_, buf_.size() - pos_);
  if (data.empty()) return Status::OK();
  uint8_t code = static_cast<uint8_t>(data[0]);
  if (code >= kMessageKinds) return Status::Corruption("Invalid message type");
  if (code == kPingCode) {
    pos_ += 1;
    *frame = RawFrame{code, std::string_view()};
    *complete = true;
    return Status::OK();
  }
  uint64_t length = 0;
  size_t header = 1;
  for (;; ++header) {
    if (header > kMaxVarintBytes) return Status::Corruption("malformed frame length");
    if (header >= data.size()) return Status::OK();  // the length is still on its way
    uint8_t byte = static_cast<uint8_t>(data[header]);
    if (header == kMaxVarintBytes && byte > 1) {
      return Status::Corruption("malformed frame length");
    }
    length |= static_cast<uint64_t>(byte & 0x7F) << (7 * (header - 1));
    if ((byte & 0x80) == 0) break;
  }
  ++header;  // past the last length byte
  if (length > max_body_) return Status::Corruption("frame body too large");
  if (data.size() - header < length) return Status::OK();
  pos_ += header + length;
  *frame = RawFrame{code, data.substr(header, length)};
  *complete = true;
  return Status::OK();
}

Status FrameParser::Next(MessagePtr* out) {
  out->reset();
  RawFrame frame;
  bool complete = false;
  Status s = NextFrame(&frame, &complete);
  if (!s.ok() || !complete) return s;
  MessagePtr msg = NewMsg(frame.code);
  if (!msg->ParseFromArray(frame.body.data(), static_cast<int>(frame.body.size()))) {
    return Status::Corruption("cannot decode " + msg->GetDescriptor()->name());
  }
  *out = std::move(msg);
  return Status::OK();
}

}  // namespace mmo::server
