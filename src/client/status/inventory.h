// Completing the player's items from their definitions.
//
// The server sends inventory and equipment items as bare references (an id
// and a quantity). InitInv completes each from the local definition cache
// and asks the server, in Request messages of at most kRequestIds ids, for
// the definitions the cache lacks. A record waiting for its definition is
// registered in ctx.itemCache under its id (the record itself, shared, so
// it stays alive however the inventory changes meanwhile); an id already
// registered is not asked for again.

#ifndef MMO_CLIENT_STATUS_INVENTORY_H_
#define MMO_CLIENT_STATUS_INVENTORY_H_

#include <vector>

#include "client/context.h"
#include "protocol/records.h"

namespace mmo {

// Most item ids in one Request.
inline constexpr int kRequestIds = 15;

// The worn items in slot order (primary, off hand, head, body, legs, feet,
// hands, magical), empty slots skipped; empty for absent equipment.
std::vector<ItemPtr> EquipSlice(const User& user);

// Completes every item of ctx.player's inventory and equipment from
// ctx.localDb (treated as empty when null) and requests the missing
// definitions. A record that is null or has an empty id is logged to
// ctx.log.error and skipped.
void InitInv(Context& ctx);

}  // namespace mmo

#endif  // MMO_CLIENT_STATUS_INVENTORY_H_
