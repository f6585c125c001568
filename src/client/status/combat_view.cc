/*
 * Holds the NPCs the player may target and an index into that list. The current target's name,
 * level and hit points are drawn in a four-row area. NPCs are matched by their count field. Each
 * target change clears the area first, so a shorter name leaves no old characters.
 */
#include "client/status/combat_view.h"

#include <algorithm>
#include <cstdlib>

#include "client/status/cells.h"
#include "client/status/colors.h"
#include "ui/term.h"
#include "util/utf8.h"

namespace mmo {
namespace {

constexpr int kViewWidth = 31;
constexpr int kViewRows = 4;
constexpr int kNameColumn = 9;  // after " Target: "

}  // namespace

// Compares column and row differences separately. Example: a=321 (row 2, col 1) and b=163 (row 1,
// col 3) give columns -2 and rows 1, so this holds for d of 2 or more.
bool Within(int32_t a, int32_t b, int32_t d) {
  const int64_t columns = static_cast<int64_t>(a % kMapColumns) - b % kMapColumns;
  const int64_t rows = static_cast<int64_t>(a / kMapColumns) - b / kMapColumns;
  return std::llabs(columns) <= d && std::llabs(rows) <= d;
}

combatView::combatView(Context& ctx, int x, int y) : X(x), Y(y), ctx_(ctx) {}

void combatView::Clear() { FillRows(ctx_.screen, X, Y, Y + kViewRows - 1, kViewWidth, 0); }

void combatView::Draw(int width, bool focused) {
  ui::Screen& s = ctx_.screen;
  if (focused) PlaceCursor(s, X, Y);
  if (npcs_.empty()) {
    ui::WriteString(s, CellIndex(width, X, Y), U" Target: None!", ui::color::kWhite,
                    ui::color::kBlack);
    return;
  }
  // While the list is non-empty, every member that changes it keeps target_ below its size.
  const mmoproto::Npc& npc = *npcs_[target_];
  ui::WriteString(s, CellIndex(width, X, Y), U" Target: ", ui::color::kWhite, ui::color::kBlack);
  ui::WriteString(s, CellIndex(width, X + kNameColumn, Y), DecodeUtf8(npc.name()), Color(npc),
                  ui::color::kBlack);
  ui::Printf(s, CellIndex(width, X, Y + 1), " Lvl: %d", npc.lvl());
  ui::Printf(s, CellIndex(width, X, Y + 2), " Hp: %d / %d", npc.hp(), npc.max_hp());
}

int32_t combatView::TargetCount() const { return npcs_.empty() ? 0 : npcs_[target_]->count(); }

void combatView::AddNpc(NpcPtr npc) {
  if (npc != nullptr) npcs_.push_back(std::move(npc));
}

void combatView::DelNpc(int32_t count) {
  if (npcs_.empty()) return;
  if (npcs_[target_]->count() == count) {
    npcs_.erase(npcs_.begin() + static_cast<std::ptrdiff_t>(target_));
    // Removing the target itself moves the target to the first NPC.
    target_ = 0;
    return;
  }
  auto it = std::find_if(npcs_.begin(), npcs_.end(),
                         [count](const NpcPtr& npc) { return npc->count() == count; });
  if (it == npcs_.end()) return;
  const size_t index = static_cast<size_t>(it - npcs_.begin());
  npcs_.erase(it);
  // Removing an earlier entry shifts the index, so the same NPC stays targeted.
  if (index < target_) --target_;
}

void combatView::NextTarget() {
  if (npcs_.empty()) return;
  Clear();
  target_ = target_ + 1 < npcs_.size() ? target_ + 1 : 0;
}

void combatView::PrevTarget() {
  if (npcs_.empty()) return;
  Clear();
  target_ = target_ > 0 ? target_ - 1 : npcs_.size() - 1;
}

void combatView::CloseTarget() {
  if (npcs_.empty()) return;
  Clear();
  const int32_t player_pos = ctx_.player->fields.pos();
  // Rings are tried outward from d = 0, the player's own tile, in list order. The first NPC at the
  // smallest distance wins. Beyond kCloseRadius the target is left unchanged.
  for (int32_t d = 0; d <= kCloseRadius; ++d) {
    for (size_t i = 0; i < npcs_.size(); ++i) {
      const int32_t pos = npcs_[i]->pos();
      if (pos == player_pos || (d > 0 && Within(pos, player_pos, d))) {
        target_ = i;
        return;
      }
    }
  }
}

void combatView::SetNpcs(std::vector<NpcPtr> npcs) {
  // Null entries are dropped, so Draw and TargetCount can dereference every element.
  std::erase(npcs, nullptr);
  npcs_ = std::move(npcs);
  target_ = 0;
}

}  // namespace mmo
