// A frame's announced length is untrusted input: reading a frame may take
// memory only in proportion to the bytes that have actually arrived.
// This binary replaces the global operator new (largest_allocation.cc).

#include <gtest/gtest.h>

#include <string>

#include "protocol/framing.h"
#include "protocol/largest_allocation.h"

namespace mmo {
namespace {

TEST(FrameMemory, HostileLengthTakesMemoryOnlyForArrivedBytes) {
  struct Case {
    uint64_t announced;
    size_t arrived;
  };
  constexpr size_t kLimit = 1 << 20;  // far below every announced length
  const Case kCases[] = {
      {uint64_t{15} << 20, 100},                                // allowed size, stream ends early
      {uint64_t{15} << 20, 200000},                             // several body chunks arrive first
      {kMaxFrameBody, 10},          {uint64_t{17} << 20, 100},  // over the limit
      {uint64_t{1} << 62, 100},
  };
  ResetLargestAllocation();
  std::string probe(kLimit, 'p');
  ASSERT_GE(LargestAllocation(), kLimit) << "operator new is not replaced";

  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.announced << " announced, " << c.arrived << " arrived");
    std::string bytes = "\x09";
    AppendVarint(&bytes, c.announced);
    bytes.append(c.arrived, '\x08');
    MemorySource source(bytes);
    BufferedReader reader(&source);
    MessagePtr msg;

    ResetLargestAllocation();
    Status s = ReadMessage(reader, &msg);
    size_t largest = LargestAllocation();

    EXPECT_FALSE(s.ok());
    EXPECT_EQ(msg, nullptr);
    EXPECT_LT(largest, kLimit);
  }
}

}  // namespace
}  // namespace mmo
