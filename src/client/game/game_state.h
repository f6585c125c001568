// The game screen's state, made when the game starts and kept until it
// ends: the map widget (with the status bar inside), the current
// location's player map, NPC map and template list, the chat line and the
// focus. The message handlers and the loop work on it.

#ifndef MMO_CLIENT_GAME_GAME_STATE_H_
#define MMO_CLIENT_GAME_GAME_STATE_H_

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "client/context.h"
#include "client/game/game_window.h"
#include "client/status/npc_map.h"
#include "ui/widget.h"

namespace mmo {

using UserMap = std::unordered_map<int32_t, UserPtr>;

struct GameState {
  // Builds the widgets for the terminal as it is now. REQUIRES: ctx
  // outlives the state.
  explicit GameState(Context& ctx);

  Context& ctx;
  std::shared_ptr<NpcMapHolder> npcs;  // shared with the status bar
  gameWindow window;
  UserMap users;                           // player count -> record
  std::vector<NpcParentPtr> templates;     // indexed by an NPC's pindex
  ui::Input chat;
  std::vector<ui::Widget*> widgets;        // focus order: map, chat, status bar
  int focus = 0;
  // Messages that arrived while the location loading waited for templates;
  // the loop handles them before anything newer from the inbox.
  std::deque<MessagePtr> deferred;

  combatView& combat() { return window.CombatView(); }
  statusBar& bar() { return *window.Sb; }
  // The record of player `count`, or null.
  UserPtr FindUser(int32_t count) const;
  // The record of NPC `count`, or null.
  NpcPtr FindNpc(int32_t count) const;
};

}  // namespace mmo

#endif  // MMO_CLIENT_GAME_GAME_STATE_H_
