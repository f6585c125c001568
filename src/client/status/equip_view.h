// equipView: the equipment tab of the status bar.
//
// Shows the eight slots of ctx.player's equipment (rows Y to Y + 7) and
// the stat totals of what is worn (rows Y + 10 to Y + 14). Arrow down and
// arrow up move the selected row; "e" takes the selected slot's item off
// into the front of the inventory and sends UnEquip, unless the inventory
// already holds kMaxUnequipInventory items.
//
// The view owns nothing; it reads ctx.player afresh on every call.

#ifndef MMO_CLIENT_STATUS_EQUIP_VIEW_H_
#define MMO_CLIENT_STATUS_EQUIP_VIEW_H_

#include <string>

#include "client/context.h"
#include "ui/widget.h"

namespace mmo {

// With this many inventory items or more nothing can be unequipped.
inline constexpr size_t kMaxUnequipInventory = 75;

class equipView final : public ui::Widget {
 public:
  // REQUIRES: ctx outlives the view; ctx.player is never null.
  equipView(Context& ctx, int x, int y);

  // Blanks the eight slot rows (31 empty cells from column X).
  void Clear() override;
  void Draw(int width, bool focused) override;
  // Always kStay.
  int Handle(const ui::Event& ev) override;
  std::u32string Runes() const override { return {}; }

  // Moves the selected slot's item to position 0 of the inventory. False
  // (and no change) when the slot is empty or the inventory is full.
  bool UnEquip();

  int X, Y;
  int Index = 0;  // selected row, 0 (primary) to 7 (magical)

 private:
  Context& ctx_;
};

}  // namespace mmo

#endif  // MMO_CLIENT_STATUS_EQUIP_VIEW_H_
