// Records the largest single allocation through the global operator new.
// Linking largest_allocation.cc into a test binary replaces operator new
// and delete for the whole binary.

#ifndef MMO_TESTS_PROTOCOL_LARGEST_ALLOCATION_H_
#define MMO_TESTS_PROTOCOL_LARGEST_ALLOCATION_H_

#include <cstddef>

namespace mmo {

void ResetLargestAllocation();
size_t LargestAllocation();

}  // namespace mmo

#endif  // MMO_TESTS_PROTOCOL_LARGEST_ALLOCATION_H_
