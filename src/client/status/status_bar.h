// statusBar: the panel along the right edge of the game screen, 31 columns
// wide. Its rows 0 to 9 show the player's level and hit points, the
// player's target (name, level, hit points) and money; row 10 holds the
// titles of four tabs and the selected tab's view starts at row 11:
//   "Stats"  statsView   "Combat" combatView   "Inv" invView   "Equip" equipView
// The combat view is always the second tab; Combat() gives it.
//
// The target is looked up by the player's `target` count in the NPC map
// of the holder given at construction, which the game screen refills for
// every location. A target that is not (or no longer) in the map shows as
// " Target: None!", as does no target at all.

#ifndef MMO_CLIENT_STATUS_STATUS_BAR_H_
#define MMO_CLIENT_STATUS_STATUS_BAR_H_

#include <memory>
#include <string>

#include "client/context.h"
#include "client/status/combat_view.h"
#include "client/status/npc_map.h"
#include "ui/widget.h"

namespace mmo {

class statusBar final : public ui::Widget {
 public:
  static constexpr int kPanelWidth = 31;
  static constexpr int kTabRow = 10;
  static constexpr int kViewRow = 11;
  // Tab indexes in tv.Tabs.
  static constexpr int kStatsTab = 0;
  static constexpr int kCombatTab = 1;
  static constexpr int kInvTab = 2;
  static constexpr int kEquipTab = 3;

  // Builds the bar and its four views for a terminal `width` columns wide
  // (the height is read from ctx.screen now); the stats tab is selected.
  // REQUIRES: ctx outlives the bar; ctx.player is never null.
  statusBar(Context& ctx, int width, std::shared_ptr<NpcMapHolder> npcs);

  // Blanks rows 0 to 7 of the panel with spaces.
  void Clear() override;
  void Draw(int width, bool focused) override;
  // Tab (with no character) gives kNext, Esc (with no character) kCancel;
  // every other key goes to the tab view.
  int Handle(const ui::Event& ev) override;
  std::u32string Runes() const override { return {}; }

  combatView& Combat() { return *combat_; }

  ui::TabView tv;

 private:
  void DrawTarget(int width, int x);

  Context& ctx_;
  std::shared_ptr<NpcMapHolder> npcs_;
  combatView* combat_;  // owned by tv's second tab
};

// A status bar for a terminal `width` columns wide; see statusBar.
std::unique_ptr<statusBar> NewStatusBar(Context& ctx, int width,
                                        std::shared_ptr<NpcMapHolder> npcs);

}  // namespace mmo

#endif  // MMO_CLIENT_STATUS_STATUS_BAR_H_
