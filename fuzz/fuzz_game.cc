// libFuzzer entry point of fuzz_game; see drivers/game_driver.h.

#include "drivers/game_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mmo::fuzz::RunGameInput(data, size);
  return 0;
}
