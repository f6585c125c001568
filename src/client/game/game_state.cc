/*
 * Builds the game state and looks up players and NPCs by count, giving null for a count the
 * current maps do not hold.
 */
#include "client/game/game_state.h"

namespace mmo {

// npcs must be declared before window, because the status bar built here shares it.
GameState::GameState(Context& c)
    : ctx(c),
      npcs(std::make_shared<NpcMapHolder>()),
      window(c, NewStatusBar(c, c.screen.Width(), npcs)),
      chat(c.screen, U"", 1, c.screen.Height() - 1, c.screen.Width() - 1, /*editable=*/true,
           /*pw=*/false),
      widgets{&window, &chat, window.Sb.get()} {}

UserPtr GameState::FindUser(int32_t count) const {
  auto it = users.find(count);
  return it == users.end() ? nullptr : it->second;
}

NpcPtr GameState::FindNpc(int32_t count) const {
  auto it = npcs->map.find(count);
  return it == npcs->map.end() ? nullptr : it->second;
}

}  // namespace mmo
