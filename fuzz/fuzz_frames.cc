// libFuzzer entry point of fuzz_frames; see drivers/frames_driver.h.

#include "drivers/frames_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mmo::fuzz::RunFramesInput(data, size);
  return 0;
}
