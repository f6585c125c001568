// gameWindow: the map widget of the game screen. It holds the tiles of the
// current location and the status bar, paints the part of the map around
// the player into the top-left corner, and turns the map keys into
// actions: walking (arrows), selecting and targeting NPCs ("w", "q", "e",
// "a"), picking up loot ("s"), asking to log out (Esc) and moving the focus
// (Tab, Enter).

#ifndef MMO_CLIENT_GAME_GAME_WINDOW_H_
#define MMO_CLIENT_GAME_GAME_WINDOW_H_

#include <memory>
#include <string>
#include <vector>

#include "client/context.h"
#include "client/game/tile_map.h"
#include "client/status/status_bar.h"
#include "ui/widget.h"

namespace mmo {

// The viewport: the map columns x0 .. x0 + cols - 1 and rows y0 .. y0 +
// rows - 1, painted from the top-left cell of the screen. Empty (cols or
// rows 0) when the terminal is too small for any map.
struct Viewport {
  int x0 = 0, y0 = 0, cols = 0, rows = 0;
};

// The viewport for a terminal of `width` x `height` cells centred on the
// tile `pos` where the map's edges allow.
Viewport ComputeViewport(int width, int height, int32_t pos);

class gameWindow final : public ui::Widget {
 public:
  // REQUIRES: ctx outlives the window.
  gameWindow(Context& ctx, std::unique_ptr<statusBar> sb);

  void Clear() override {}
  void Draw(int width, bool focused) override;
  int Handle(const ui::Event& ev) override;
  std::u32string Runes() const override { return {}; }

  // The combat view: the second tab of the status bar.
  combatView& CombatView() { return Sb->Combat(); }

  std::vector<tile> Map;
  std::unique_ptr<statusBar> Sb;

 private:
  void Walk(int32_t dir);
  void ToggleTarget();
  void PickUpLoot();
  int LogoutCheck();

  Context& ctx_;
};

// The movement cooldown of a player with these skill levels: 330 - agi -
// dex milliseconds, nothing at 330 points or more.
Duration MovementCooldown(int32_t agi, int32_t dex);

}  // namespace mmo

#endif  // MMO_CLIENT_GAME_GAME_WINDOW_H_
