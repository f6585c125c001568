/*
 * Builds each wider integer from two narrower reads, low half first, all from single bytes; past
 * the end, Byte gives zeros.
 */
#include "drivers/fuzz_input.h"

#include <algorithm>

namespace mmo::fuzz {

uint8_t FuzzInput::Byte() {
  if (rest_.empty()) return 0;
  const uint8_t b = static_cast<uint8_t>(rest_.front());
  rest_.remove_prefix(1);
  return b;
}

uint16_t FuzzInput::U16() {
  const uint16_t low = Byte();
  // Bytes 0x34 and then 0x12 give 0x1234.
  return static_cast<uint16_t>(low | (Byte() << 8));
}

uint32_t FuzzInput::U32() {
  const uint32_t low = U16();
  return low | (uint32_t{U16()} << 16);
}

int64_t FuzzInput::I64() {
  const uint64_t low = U32();
  return static_cast<int64_t>(low | (uint64_t{U32()} << 32));
}

std::string_view FuzzInput::Bytes(size_t n) {
  // Clamps n to what is left, so the read never passes the end; an empty input gives an empty
  // view.
  const std::string_view taken = rest_.substr(0, std::min(n, rest_.size()));
  rest_.remove_prefix(taken.size());
  return taken;
}

std::string_view FuzzInput::Rest() { return Bytes(rest_.size()); }

}  // namespace mmo::fuzz
