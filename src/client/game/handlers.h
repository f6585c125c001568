// The handlers of the server's messages during play, one per kind. Each
// works on the game screen's state. Everything a message names (counts,
// positions, template indexes, item ids) is checked before use; a message
// that names something the client does not hold changes nothing and is
// written to client.log.

#ifndef MMO_CLIENT_GAME_HANDLERS_H_
#define MMO_CLIENT_GAME_HANDLERS_H_

#include "client/game/game_state.h"

namespace mmo {

// World updates.
void HandleUser(GameState& state, mmoproto::User& u);
void HandleNpc(GameState& state, mmoproto::Npc& n);
void HandleMove(GameState& state, const mmoproto::Move& m);
void HandleLoot(GameState& state, const mmoproto::Loot& l);
void HandleMsg(GameState& state, const mmoproto::Msg& g);
// True when the logout is granted: the game ends at once.
bool HandleLogout(GameState& state, const mmoproto::Logout& o);

// Combat, items and deliveries.
void HandleDamage(GameState& state, const mmoproto::Damage& d);
void HandleItem(GameState& state, mmoproto::Item& i);
void HandleDelivery(GameState& state, mmoproto::Delivery& v);

// Hands `msg` to its handler; kinds the game does not use are ignored.
// True when the game ends (a granted logout).
bool Dispatch(GameState& state, Message& msg);

}  // namespace mmo

#endif  // MMO_CLIENT_GAME_HANDLERS_H_
