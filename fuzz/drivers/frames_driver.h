// fuzz_frames: arbitrary bytes through ReadMessage.
//
// The first byte picks the reader's buffer size (0: the connection's 4096
// bytes; 1 to 255: that many), so that bodies are taken both from the
// buffer in place and in pieces across refills; the rest is the stream.
// Every message read must build to a frame that reads back equal.

#ifndef MMO_FUZZ_DRIVERS_FRAMES_DRIVER_H_
#define MMO_FUZZ_DRIVERS_FRAMES_DRIVER_H_

#include <cstddef>
#include <cstdint>

namespace mmo::fuzz {

void RunFramesInput(const uint8_t* data, size_t size);

}  // namespace mmo::fuzz

#endif  // MMO_FUZZ_DRIVERS_FRAMES_DRIVER_H_
