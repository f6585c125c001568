/*
 * Holds the checks the fuzz drivers share. Check aborts with a line on stderr. ReadWholeFrame
 * reads one frame from a byte string and rejects any byte left after it. CheckRoundTrip builds a
 * message into a frame, reads it back through ReadWholeFrame, and requires the same descriptor and
 * equal contents.
 */
#include "drivers/frame_check.h"

#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/util/message_differencer.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "protocol/buffered_io.h"
#include "protocol/framing.h"

namespace mmo::fuzz {

void Check(bool ok, std::string_view what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

void SilenceProtobufLog() {
  // The static's initializer runs only once, so only the first call clears the handler.
  static const bool silenced = [] {
    google::protobuf::SetLogHandler(nullptr);
    return true;
  }();
  (void)silenced;
}

MessagePtr ReadWholeFrame(std::string_view bytes, Status* error) {
  MemorySource source(bytes);
  BufferedReader reader(&source);
  MessagePtr msg;
  *error = ReadMessage(reader, &msg);
  if (!error->ok()) return nullptr;
  uint8_t extra;
  // If any byte can still be read after the message, the input held more than a single frame.
  if (reader.ReadByte(&extra).ok()) {
    *error = Status::Corruption("bytes left after the frame");
    return nullptr;
  }
  return msg;
}

void CheckRoundTrip(const Message& msg) {
  std::string frame;
  Status s = BuildMessage(msg, &frame);
  Check(s.ok(), "BuildMessage failed on a message that was read: " + s.ToString());
  MessagePtr back = ReadWholeFrame(frame, &s);
  Check(back != nullptr, "a built frame does not read back: " + s.ToString() + " " + TextForm(&msg));
  // Descriptors are compared first, so a message that reads back as another type fails with its
  // own message before any field comparison.
  Check(back->GetDescriptor() == msg.GetDescriptor(),
        "a built frame reads back as another kind: " + TextForm(back.get()));
  Check(google::protobuf::util::MessageDifferencer::Equals(msg, *back),
        "a built frame reads back different: " + TextForm(&msg) + " vs " + TextForm(back.get()));
}

}  // namespace mmo::fuzz
