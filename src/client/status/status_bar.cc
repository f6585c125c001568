/*
 * Builds the right-hand panel from a TabView holding the four views and draws the player's level,
 * hit points, target and money above it. The constructor takes a pointer to the combat view out of
 * the tab list, so the order in MakeTabs has to match the kStatsTab to kEquipTab indexes. Handle
 * keeps Tab and Esc for itself and passes every other key to the selected view.
 */
#include "client/status/status_bar.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "client/status/cells.h"
#include "client/status/colors.h"
#include "client/status/equip_view.h"
#include "client/status/inv_view.h"
#include "client/status/stats_view.h"
#include "ui/term.h"
#include "util/utf8.h"

namespace mmo {
namespace {

constexpr int kClearedRows = 8;    // rows 0 to 7
constexpr int kMoneyRow = 9;
constexpr int kTargetNameColumn = 9;  // after " Target: "

// Every view starts at row kViewRow in column x, the panel's left edge; the order here sets the
// tab indexes.
std::vector<ui::Tab> MakeTabs(Context& ctx, int x) {
  std::vector<ui::Tab> tabs;
  tabs.reserve(4);
  tabs.emplace_back(U"Stats", std::make_unique<statsView>(ctx, x, statusBar::kViewRow));
  tabs.emplace_back(U"Combat", std::make_unique<combatView>(ctx, x, statusBar::kViewRow));
  tabs.emplace_back(U"Inv", std::make_unique<invView>(ctx, x, statusBar::kViewRow));
  tabs.emplace_back(U"Equip", std::make_unique<equipView>(ctx, x, statusBar::kViewRow));
  return tabs;
}

// A money count, 0 for one the list does not have.
int32_t MoneyAt(const mmoproto::User& user, int i) {
  // Missing denominations show as 0; a list holding the counts 5 and 3 prints " 5c 3s 0g 0p".
  return i < user.money_size() ? user.money(i) : 0;
}

}  // namespace

// The view area runs from row 10 to the bottom and has zero rows on a screen shorter than that. tv
// is declared before combat_, so it is already built when the cast reads its second tab.
statusBar::statusBar(Context& ctx, int width, std::shared_ptr<NpcMapHolder> npcs)
    : tv(ctx.screen, MakeTabs(ctx, width - kPanelWidth), width - kPanelWidth, kTabRow,
         kPanelWidth, std::max(0, ctx.screen.Height() - kTabRow)),
      ctx_(ctx),
      npcs_(std::move(npcs)),
      combat_(static_cast<combatView*>(tv.Tabs[kCombatTab].Content.get())) {}

void statusBar::Clear() {
  // Only rows 0 to 7 are blanked; the money row below them is not.
  FillRows(ctx_.screen, ctx_.screen.Width() - kPanelWidth, 0, kClearedRows - 1, kPanelWidth,
           U' ');
}

void statusBar::Draw(int width, bool focused) {
  ui::Screen& s = ctx_.screen;
  const int x = width - kPanelWidth;
  const mmoproto::User& p = ctx_.player->fields;
  ui::Printf(s, CellIndex(width, x, kMoneyRow), " %dc %ds %dg %dp", MoneyAt(p, 0), MoneyAt(p, 1),
             MoneyAt(p, 2), MoneyAt(p, 3));
  ui::Printf(s, CellIndex(width, x, 0), " Lvl: %d", p.lvl());
  ui::Printf(s, CellIndex(width, x, 1), " Hp: %d / %d", p.hp(), p.max_hp());
  DrawTarget(width, x);
  tv.Draw(width, focused);
}

void statusBar::DrawTarget(int width, int x) {
  ui::Screen& s = ctx_.screen;
  const int32_t target = ctx_.player->fields.target();
  const mmoproto::Npc* npc = nullptr;
  // A target of 0 and a missing holder both count as no target.
  if (target != 0 && npcs_ != nullptr) {
    auto it = npcs_->map.find(target);
    if (it != npcs_->map.end()) npc = it->second.get();
  }
  if (npc == nullptr) {
    ui::WriteString(s, CellIndex(width, x, 3), U" Target: None!", ui::color::kWhite,
                    ui::color::kBlack);
    return;
  }
  ui::WriteString(s, CellIndex(width, x, 3), U" Target: ", ui::color::kWhite, ui::color::kBlack);
  // The name starts at column x + 9, just after the nine characters of " Target: ", in the NPC's
  // own colour.
  ui::WriteString(s, CellIndex(width, x + kTargetNameColumn, 3), DecodeUtf8(npc->name()),
                  Color(*npc), ui::color::kBlack);
  ui::Printf(s, CellIndex(width, x, 4), " Lvl: %d", npc->lvl());
  ui::Printf(s, CellIndex(width, x, 5), " Hp: %d / %d", npc->hp(), npc->max_hp());
}

int statusBar::Handle(const ui::Event& ev) {
  // Tab and Esc are answered here, so no tab view ever receives them.
  if (ev.ch == 0 && ev.key == ui::key::kTab) return kNext;
  if (ev.ch == 0 && ev.key == ui::key::kEsc) return kCancel;
  return tv.Handle(ev);
}

std::unique_ptr<statusBar> NewStatusBar(Context& ctx, int width,
                                        std::shared_ptr<NpcMapHolder> npcs) {
  return std::make_unique<statusBar>(ctx, width, std::move(npcs));
}

}  // namespace mmo
