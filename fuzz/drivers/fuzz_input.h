// FuzzInput reads typed values off the front of a fuzzer's input, in the
// order a driver asks for them. Every read is total: past the end it
// yields zeros and empty strings, so a driver never checks lengths and
// simply stops when Done() says the input is used up.

#ifndef MMO_FUZZ_DRIVERS_FUZZ_INPUT_H_
#define MMO_FUZZ_DRIVERS_FUZZ_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mmo::fuzz {

class FuzzInput {
 public:
  // REQUIRES: `data` outlives the reader.
  FuzzInput(const uint8_t* data, size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}
  explicit FuzzInput(std::string_view data) : rest_(data) {}

  bool Done() const { return rest_.empty(); }

  uint8_t Byte();
  uint16_t U16();  // little-endian
  uint32_t U32();  // little-endian
  int32_t I32() { return static_cast<int32_t>(U32()); }
  int64_t I64();
  bool Bool() { return (Byte() & 1) != 0; }

  // A value in [0, n) taken from one byte. REQUIRES: 0 < n <= 256.
  size_t Below(size_t n) { return Byte() % n; }

  // The next `n` bytes, fewer at the end of the input.
  std::string_view Bytes(size_t n);
  // A length byte, then that many bytes.
  std::string_view ShortBytes() { return Bytes(Byte()); }
  // A reader of the next `n` bytes (fewer at the end), which this one skips.
  FuzzInput Sub(size_t n) { return FuzzInput(Bytes(n)); }
  // Everything not read yet.
  std::string_view Rest();

 private:
  std::string_view rest_;
};

}  // namespace mmo::fuzz

#endif  // MMO_FUZZ_DRIVERS_FUZZ_INPUT_H_
