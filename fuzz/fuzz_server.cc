// libFuzzer entry point of fuzz_server; see drivers/server_driver.h.

#include "drivers/server_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mmo::fuzz::RunServerInput(data, size);
  return 0;
}
