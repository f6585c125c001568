// combatView: the combat tab of the status bar, and the combat list.
//
// The combat list holds the current location's NPCs (shared with the NPC
// map and the tiles) in the order they were added, one of them selected.
// The selection is only what "w", "q" and "e" on the map move; the
// player's target is separate. The view shows the selected NPC's name,
// level and hit points.
//
// Invariant: every entry is non-null, and when the list is not empty the
// selected index lies inside it.

#ifndef MMO_CLIENT_STATUS_COMBAT_VIEW_H_
#define MMO_CLIENT_STATUS_COMBAT_VIEW_H_

#include <cstdint>
#include <string>
#include <vector>

#include "client/context.h"
#include "client/map_geometry.h"
#include "protocol/records.h"
#include "ui/widget.h"

namespace mmo {

// True when tiles a and b lie at most d columns and d rows apart.
bool Within(int32_t a, int32_t b, int32_t d);

class combatView final : public ui::Widget {
 public:
  // CloseTarget() looks this many tiles around the player at most.
  static constexpr int32_t kCloseRadius = 29;

  // REQUIRES: ctx outlives the view; ctx.player is never null.
  combatView(Context& ctx, int x, int y);

  // Blanks four rows of 31 empty cells from (X, Y).
  void Clear() override;
  void Draw(int width, bool focused) override;
  int Handle(const ui::Event&) override { return kStay; }
  std::u32string Runes() const override { return {}; }

  // The count of the selected NPC; 0 when the list is empty.
  int32_t TargetCount() const;
  // Appends `npc` (ignored when null); the selection stays.
  void AddNpc(NpcPtr npc);
  // Removes the NPC with `count`. Removing the selected NPC selects the
  // first; removing one before it keeps the same NPC selected.
  void DelNpc(int32_t count);
  // Select the next / previous NPC, wrapping around. Nothing on an empty list.
  void NextTarget();
  void PrevTarget();
  // Selects the first NPC in the list among those nearest to the player
  // (within kCloseRadius columns and rows); keeps the selection otherwise.
  void CloseTarget();

  // Replaces the whole list (null entries dropped) and selects index 0.
  void SetNpcs(std::vector<NpcPtr> npcs);
  // Selects index 0.
  void ResetTarget() { target_ = 0; }

  const std::vector<NpcPtr>& Npcs() const { return npcs_; }
  // Index of the selected NPC; 0 when the list is empty.
  size_t Target() const { return target_; }

  int X, Y;

 private:
  Context& ctx_;
  std::vector<NpcPtr> npcs_;
  size_t target_ = 0;
};

}  // namespace mmo

#endif  // MMO_CLIENT_STATUS_COMBAT_VIEW_H_
