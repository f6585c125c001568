// Merging partial records into full ones.
//
// A partial record carries only what changed. Since proto3 leaves out
// zeros, an integer 0 in an update means "no change" and -1 means "zero";
// an empty text means "no change".

#ifndef MMO_PROTOCOL_MERGE_H_
#define MMO_PROTOCOL_MERGE_H_

#include <cstdint>
#include <string>

#include "mmoproto.pb.h"
#include "protocol/records.h"

namespace mmo {

// The merged value of one integer field: -1 gives 0, 0 keeps `target`,
// anything else replaces it.
constexpr int32_t UpdateInt32(int32_t target, int32_t update) {
  return update == -1 ? 0 : (update == 0 ? target : update);
}

// A non-empty `update` replaces `*target`; an empty one leaves it.
void UpdateString(std::string* target, const std::string& update);

// Merges `update` into `target`: the scalar fields by the rules above, the
// inventory and the equipment by sharing the update's records themselves
// (a non-empty `inv` replaces the whole list; a present `equip` replaces
// the equipment). `delete` and `money` are not merged.
void UpdateUser(User& target, const User& update);

// Merges `update` into `target`; `pindex`, `delete`, `rarity` and `count`
// are not merged.
void UpdateNpc(mmoproto::Npc& target, const mmoproto::Npc& update);

}  // namespace mmo

#endif  // MMO_PROTOCOL_MERGE_H_
