/*
 * Shows and edits the inventory tab. Every method reaches the selected item through Selected,
 * which checks Index against the live inventory, because the inventory can shrink between calls.
 * Handle moves Index or, once the action's cooldown has passed, drops or equips, and each path
 * ends in Clear so that the next Draw paints a blanked area. Draw first pulls Index back onto the
 * list, then writes the letter grid and, when an item is selected, the cursor and the detail
 * panel.
 */
#include "client/status/inv_view.h"

#include "rules/rules.h"

#include "client/status/cells.h"
#include "client/status/colors.h"
#include "ui/term.h"
#include "util/utf8.h"

namespace mmo {
namespace {

constexpr int kViewWidth = 31;
constexpr int kGridRow = 15;     // grid's first row below Y
constexpr int kGridColumn = 3;   // grid's first column right of X
constexpr int kGridPerRow = 25;  // items in one grid row
constexpr size_t kNameBytes = 24;

// True only for a key press that carries no character, so a typed letter never counts as an arrow.
bool Plain(const ui::Event& ev, uint16_t key) { return ev.ch == 0 && ev.key == key; }

}  // namespace

invView::invView(Context& ctx, int x, int y) : X(x), Y(y), ctx_(ctx) {}

ItemPtr invView::Selected() const {
  const std::vector<ItemPtr>& inv = ctx_.player->inv;
  if (Index < 0 || static_cast<size_t>(Index) >= inv.size()) return nullptr;
  return inv[static_cast<size_t>(Index)];
}

void invView::Clear() {
  FillRows(ctx_.screen, X, Y, ctx_.screen.Height() - 2, kViewWidth, U' ');
}

bool invView::CanEquip() const {
  const ItemPtr item = Selected();
  return item != nullptr && rules::CanEquip(*ctx_.player, *item);
}

void invView::Drop() {
  const ItemPtr item = Selected();
  if (item == nullptr) return;
  std::vector<ItemPtr>& inv = ctx_.player->inv;
  ctx_.messageLog.addMsgf("You dropped %s on the ground.", item->name().c_str());
  inv.erase(inv.begin() + Index);
  mmoproto::Drop drop;
  // The message carries the position the item had before the erase.
  drop.set_inv_slot(Index);
  ctx_.Send(drop);
}

void invView::DoEquip() {
  const ItemPtr item = Selected();
  if (item == nullptr) return;
  User& player = *ctx_.player;
  const int slot = item->slot();
  // Only worn slots change anything locally; for any other slot the inventory stays as it is and
  // only the Equip message goes out.
  if (Equipment::IsWornSlot(slot)) {
    if (player.equip == nullptr) player.equip = std::make_shared<Equipment>();
    ItemPtr& worn = player.equip->At(slot);
    // When an item is already worn, the two swap: the worn item takes the selected position and
    // the inventory keeps its size. Otherwise the selected entry is erased.
    if (worn != nullptr) {
      player.inv[static_cast<size_t>(Index)] = worn;
    } else {
      player.inv.erase(player.inv.begin() + Index);
    }
    worn = item;
  }
  mmoproto::Equip equip;
  equip.set_inv_slot(Index);
  ctx_.Send(equip);
}

int invView::Handle(const ui::Event& ev) {
  const int count = static_cast<int>(ctx_.player->inv.size());
  if (Plain(ev, ui::key::kArrowUp)) {
    if (Index < count - 1) {
      ++Index;
      Clear();
    }
  } else if (Plain(ev, ui::key::kArrowDown)) {
    if (Index > 0) {
      --Index;
      Clear();
    }
  } else if (ev.ch == U'd') {
    const TimePoint now = ctx_.Now();
    if (ctx_.cooldowns.Ready(action::kDrop, kDropCooldown, now)) {
      // The cooldown is stamped before acting, so a press that finds nothing to drop still starts
      // the wait; the same holds for "e" when CanEquip is false.
      ctx_.cooldowns.Set(action::kDrop, now);
      Drop();
      Clear();
    }
  } else if (ev.ch == U'e') {
    const TimePoint now = ctx_.Now();
    if (ctx_.cooldowns.Ready(action::kEquip, kEquipCooldown, now)) {
      ctx_.cooldowns.Set(action::kEquip, now);
      if (CanEquip()) DoEquip();
      Clear();
    }
  }
  return kStay;
}

void invView::Draw(int width, bool focused) {
  const int count = static_cast<int>(ctx_.player->inv.size());
  // Index can lie past the end after a drop, an equip or a server update; 3 items with Index 5
  // give Index 2. On an empty inventory Index stays as it is and Selected returns null, so only
  // the grid is drawn.
  if (count > 0 && Index >= count) {
    Index = count - 1;
    Clear();
  }
  DrawGrid(width);
  const ItemPtr item = Selected();
  if (item == nullptr) return;
  if (focused) {
    // Position n sits at column n % 25 and row n / 25 of the grid; n = 27 puts the cursor at X +
    // 5, Y + 16.
    PlaceCursor(ctx_.screen, X + kGridColumn + Index % kGridPerRow,
                Y + kGridRow + Index / kGridPerRow);
  }
  DrawPanel(width, *item);
}

void invView::DrawGrid(int width) {
  const std::vector<ItemPtr>& inv = ctx_.player->inv;
  for (size_t i = 0; i < inv.size(); ++i) {
    const mmoproto::Item* item = inv[i].get();
    // Records without a name are skipped and leave a blank cell, since there is no first character
    // to decode.
    if (item == nullptr || item->name().empty()) continue;
    const int n = static_cast<int>(i);
    char32_t first;
    DecodeUtf8Char(item->name(), &first);
    ui::WriteString(ctx_.screen,
                    CellIndex(width, X + kGridColumn + n % kGridPerRow, Y + kGridRow + n / kGridPerRow),
                    std::u32string_view(&first, 1), ItemColor(*item), ui::color::kBlack);
  }
}

void invView::DrawPanel(int width, const mmoproto::Item& item) {
  ui::Screen& s = ctx_.screen;
  const int x = X + 1;
  auto at = [&](int row) { return CellIndex(width, x, row); };

  ui::WriteString(s, at(Y + 1), U"Name: ", ui::color::kWhite, ui::color::kBlack);
  ui::WriteString(s, CellIndex(width, x + 6, Y + 1), CutName(item.name(), kNameBytes),
                  ItemColor(item), ui::color::kBlack);
  ui::Printf(s, at(Y + 2), "Level: %d", item.level());
  const int32_t req = item.req_level();
  // Up to level 5 only the level shows; above it, the skill level that req needs is added in
  // parentheses.
  if (req <= 5) {
    ui::Printf(s, at(Y + 3), "Min. Level: %d", req);
  } else {
    ui::Printf(s, at(Y + 3), "Min. Level: %d (%d)", req, rules::SkillRequirement(req));
  }

  int row = Y + 4;
  // Pow and Def rows appear only when non-zero, so the rows below move up to close the gap.
  if (item.pow() != 0) ui::Printf(s, at(row++), "Pow: %d", item.pow());
  if (item.def() != 0) ui::Printf(s, at(row++), "Def: %d", item.def());
  ++row;  // one blank row before the bonuses

  const struct {
    int32_t value;
    const char* skill;
  } skills[] = {{item.str(), "str"}, {item.agi(), "agi"}, {item.dex(), "dex"},
                {item.int_(), "int"}, {item.wis(), "wis"}};
  for (const auto& skill : skills) {
    if (skill.value != 0) {
      // A positive value gets a "+" and a negative one brings its own minus sign, so -3 prints as
      // "-3 str".
      ui::Printf(s, at(row++), skill.value > 0 ? "+%d %s" : "%d %s", skill.value, skill.skill);
    }
  }
  if (item.rarity_mod() != 0) ui::Printf(s, at(row++), "+%d rarity", item.rarity_mod());
  if (item.if_() != 0) ui::Printf(s, at(row++), "+%d%% item find", item.if_());
  if (item.gf() != 0) ui::Printf(s, at(row++), "+%d%% gold find", item.gf());
}

}  // namespace mmo
