/*
 * Runs a fuzzer input through ReadMessage frame after frame, with the buffer size taken from the
 * first byte, until a read fails. Each message read must round-trip, and a failed read must give
 * no message.
 */
#include "drivers/frames_driver.h"

#include "drivers/frame_check.h"
#include "drivers/fuzz_input.h"
#include "protocol/buffered_io.h"
#include "protocol/framing.h"

namespace mmo::fuzz {

void RunFramesInput(const uint8_t* data, size_t size) {
  SilenceProtobufLog();
  FuzzInput in(data, size);
  const uint8_t capacity = in.Byte();
  const std::string_view stream = in.Rest();
  MemorySource source(stream);
  // A capacity of 0 uses kStreamBufferSize; a small one such as 1 forces each body to be read
  // across many refills.
  BufferedReader reader(&source, capacity == 0 ? kStreamBufferSize : capacity);
  // Every frame read takes at least one byte, so this ends.
  for (;;) {
    MessagePtr msg;
    const Status s = ReadMessage(reader, &msg);
    if (!s.ok()) {
      Check(msg == nullptr, "ReadMessage gave a message with an error");
      return;
    }
    Check(msg != nullptr, "ReadMessage gave no message and no error");
    CheckRoundTrip(*msg);
  }
}

}  // namespace mmo::fuzz
