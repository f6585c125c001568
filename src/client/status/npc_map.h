// The current location's NPCs by count, and the holder through which the
// status bar sees them.
//
// The game screen owns one holder for its whole run and refills `map` for
// every location, so everything that keeps a pointer to the holder always
// sees the current location's NPCs.

#ifndef MMO_CLIENT_STATUS_NPC_MAP_H_
#define MMO_CLIENT_STATUS_NPC_MAP_H_

#include <cstdint>
#include <unordered_map>

#include "protocol/records.h"

namespace mmo {

using NpcMap = std::unordered_map<int32_t, NpcPtr>;

struct NpcMapHolder {
  NpcMap map;
};

}  // namespace mmo

#endif  // MMO_CLIENT_STATUS_NPC_MAP_H_
