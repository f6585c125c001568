/*
 * Draws and edits the equipment tab. Handle moves Index over the eight slot rows and, on "e",
 * UnEquip changes ctx.player before the UnEquip message goes out; Clear then blanks the rows so
 * the next Draw repaints them. Draw writes one label and item name per slot, then five rows of
 * totals that the rules functions compute from the whole equipment, which may be null.
 */
#include "client/status/equip_view.h"

#include <vector>

#include "client/status/cells.h"
#include "client/status/colors.h"
#include "rules/rules.h"
#include "ui/term.h"

namespace mmo {
namespace {

constexpr int kViewWidth = 31;
constexpr int kLabelWidth = 7;
constexpr size_t kNameBytes = 24;
constexpr int kTotalsRow = 10;  // first totals row below Y

// Indexed by row, so kLabels[r] sits beside equip->slots[r] and must follow the same slot order.
constexpr std::u32string_view kLabels[Equipment::kSlots] = {
    U" Main: ", U" Off : ", U" Head: ", U" Body: ", U" Legs: ", U" Feet: ", U" Hand: ", U" Magi: ",
};

}  // namespace

equipView::equipView(Context& ctx, int x, int y) : X(x), Y(y), ctx_(ctx) {}

void equipView::Clear() { FillRows(ctx_.screen, X, Y, Y + Equipment::kSlots - 1, kViewWidth, 0); }

bool equipView::UnEquip() {
  User& player = *ctx_.player;
  if (player.inv.size() >= kMaxUnequipInventory || player.equip == nullptr) return false;
  if (Index < 0 || Index >= Equipment::kSlots) return false;
  // Slots are numbered from 1 in At and in the message, rows from 0: row 0 is slot 1, row 7 is
  // slot 8.
  ItemPtr& worn = player.equip->At(Index + 1);
  if (worn == nullptr) return false;
  // The new vector puts the taken item at position 0 and the old inventory after it, so every
  // other item moves one place up.
  std::vector<ItemPtr> inv;
  inv.reserve(player.inv.size() + 1);
  inv.push_back(std::move(worn));
  inv.insert(inv.end(), player.inv.begin(), player.inv.end());
  player.inv = std::move(inv);
  worn = nullptr;
  return true;
}

int equipView::Handle(const ui::Event& ev) {
  if (ev.ch == 0 && ev.key == ui::key::kArrowDown) {
    if (Index < Equipment::kSlots - 1) ++Index;
  } else if (ev.ch == 0 && ev.key == ui::key::kArrowUp) {
    if (Index > 0) --Index;
  } else if (ev.ch == U'e') {
    if (UnEquip()) {
      mmoproto::UnEquip msg;
      // Index still holds the row UnEquip used, so the message names the same slot that was
      // emptied locally.
      msg.set_slot(static_cast<mmoproto::Item::Slot>(Index + 1));
      ctx_.Send(msg);
      Clear();
    }
  }
  return kStay;
}

void equipView::Draw(int width, bool focused) {
  ui::Screen& s = ctx_.screen;
  if (focused) PlaceCursor(s, X, Y + Index);

  const Equipment* equip = ctx_.player->equip.get();
  for (int r = 0; r < Equipment::kSlots; ++r) {
    ui::WriteString(s, CellIndex(width, X, Y + r), kLabels[r], ui::color::kWhite,
                    ui::color::kBlack);
    // With no equipment at all, every row shows "Nothing!".
    const mmoproto::Item* item = equip != nullptr ? equip->slots[static_cast<size_t>(r)].get()
                                                  : nullptr;
    const long name_at = CellIndex(width, X + kLabelWidth, Y + r);
    if (item != nullptr) {
      ui::WriteString(s, name_at, CutName(item->name(), kNameBytes), ItemColor(*item),
                      ui::color::kBlack);
    } else {
      ui::WriteString(s, name_at, U"Nothing!", ui::color::kWhite, ui::color::kBlack);
    }
  }

  auto at = [&](int row) { return CellIndex(width, X + 1, Y + kTotalsRow + row); };
  // The totals start one column in, at row Y + 10; the space flag in "% 5d" pads each value to
  // five characters so the two columns stay aligned.
  ui::Printf(s, at(0), "Pow: % 5d        Def: % 5d", rules::Power(equip), rules::Defense(equip));
  ui::Printf(s, at(1), "Str: % 5d        Agi: % 5d", rules::Strength(equip),
             rules::Agility(equip));
  ui::Printf(s, at(2), "Dex: % 5d        Int: % 5d", rules::Dexterity(equip),
             rules::Intelligence(equip));
  ui::Printf(s, at(3), "Wis: % 5d        Rm : % 5d", rules::Wisdom(equip),
             rules::RarityModifier(equip));
  ui::Printf(s, at(4), "If :   % 3d%%       Gf :   % 3d%%", rules::ItemFind(equip),
             rules::GoldFind(equip));
}

}  // namespace mmo
