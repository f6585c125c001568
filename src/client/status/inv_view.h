// invView: the inventory tab of the status bar.
//
// Draws ctx.player's inventory as a grid of letters (25 to a row, from row
// Y + 15) with a detail panel of the selected item above it (rows Y + 1 to
// Y + 14), and drops ("d") or equips ("e") the selected item. Arrow up
// selects the next position in the inventory and arrow down the previous
// one. Dropping waits kDropCooldown and equipping kEquipCooldown between
// two uses (ctx.cooldowns, ctx.clock). Equips and drops change the
// inventory at once and tell the server, whose next update is final.
//
// The view owns nothing; it reads ctx.player afresh on every call.

#ifndef MMO_CLIENT_STATUS_INV_VIEW_H_
#define MMO_CLIENT_STATUS_INV_VIEW_H_

#include <string>

#include "client/context.h"
#include "ui/widget.h"
#include "util/clock.h"

namespace mmo {

inline constexpr Duration kDropCooldown = Millis(667);
inline constexpr Duration kEquipCooldown = Millis(250);

class invView final : public ui::Widget {
 public:
  // REQUIRES: ctx outlives the view; ctx.player is never null.
  invView(Context& ctx, int x, int y);

  // Blanks rows Y to the terminal height - 2, 31 cells from column X.
  void Clear() override;
  // Pulls Index back onto the last item when it lies beyond the end.
  void Draw(int width, bool focused) override;
  // Always kStay.
  int Handle(const ui::Event& ev) override;
  std::u32string Runes() const override { return {}; }

  // True when the selected item exists and the player's level and skills
  // meet its requirements.
  bool CanEquip() const;
  // Removes the selected item, says so in the message log and sends Drop.
  // Does nothing when no item is selected.
  void Drop();
  // Moves the selected item into its slot (swapping with a worn item) and
  // sends Equip. REQUIRES: CanEquip().
  void DoEquip();

  int X, Y;
  int Index = 0;  // position in ctx.player->inv of the selected item

 private:
  // The selected record, or null when Index is outside the inventory.
  ItemPtr Selected() const;
  void DrawGrid(int width);
  void DrawPanel(int width, const mmoproto::Item& item);

  Context& ctx_;
};

}  // namespace mmo

#endif  // MMO_CLIENT_STATUS_INV_VIEW_H_
