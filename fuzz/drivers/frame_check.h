// What the drivers insist on, beyond "no crash": a broken promise aborts
// the process with a line on stderr, which libFuzzer reports as a crash
// and a regression test as a failure.

#ifndef MMO_FUZZ_DRIVERS_FRAME_CHECK_H_
#define MMO_FUZZ_DRIVERS_FRAME_CHECK_H_

#include <string_view>

#include "protocol/message.h"
#include "util/status.h"

namespace mmo::fuzz {

// Aborts with `what` when `ok` is false.
void Check(bool ok, std::string_view what);

// Silences the protobuf library's log lines (it complains about every
// malformed string it parses); called by each driver, once is enough.
void SilenceProtobufLog();

// Reads the one frame that `bytes` must consist of. Null (with the error in
// `*error`) when it does not read, or when bytes are left after the frame.
MessagePtr ReadWholeFrame(std::string_view bytes, Status* error);

// Checks that `msg` builds to a frame that reads back, whole, as an equal
// message of the same kind.
void CheckRoundTrip(const Message& msg);

}  // namespace mmo::fuzz

#endif  // MMO_FUZZ_DRIVERS_FRAME_CHECK_H_
