// The partial records the server sends during play. A partial record
// carries only what it announces; since a zero field is not sent and
// means "no change" to the receiver, a value that has become zero is sent
// as -1 (AsUpdate).

#ifndef MMO_SERVER_UPDATES_H_
#define MMO_SERVER_UPDATES_H_

#include <cstdint>
#include <string_view>

#include "mmoproto.pb.h"
#include "protocol/records.h"
#include "server/catalogue.h"

namespace mmo::server {

// The character drawn for every player.
inline constexpr int32_t kPlayerRune = '@';

// `value` as a partial record carries it: 0 becomes -1.
constexpr int32_t AsUpdate(int32_t value) { return value == 0 ? -1 : value; }

// A fresh level-1 character standing on `tile`, carrying the catalogue's
// starting items.
UserPtr NewCharacter(const Catalogue& catalogue, std::string_view name, int32_t tile);

// What other players see of `player`: count, position, rune, name, hit
// points and level. With its name set it announces a player who joins.
// A whole record, not a partial one: the receiver stores it as it comes.
mmoproto::User PublicView(const User& player);

// The player's position only (a corrected or forced position).
mmoproto::User PositionUpdate(const User& player);

// The player's hit points only.
mmoproto::User HitPointsUpdate(const User& player);

// Every skill level and experience, the overall level and max_hp.
mmoproto::User SkillsUpdate(const User& player);

// The whole inventory and the whole equipment. An empty inventory cannot
// be told this way (an empty list means "no change"), so it is left out.
mmoproto::User InventoryUpdate(const User& player);

// An NPC as it first appears to a client; the template fills in the rest.
mmoproto::Npc NpcArrival(const mmoproto::Npc& npc);

}  // namespace mmo::server

#endif  // MMO_SERVER_UPDATES_H_
