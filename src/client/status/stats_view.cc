/*
 * Writes the six skill lines of the stats tab from ctx.player's fields, each pairing the skill's
 * level with its gathered experience and the experience that the rules give for the next level.
 * Nothing is kept between calls.
 */
#include "client/status/stats_view.h"

#include "client/status/cells.h"
#include "rules/rules.h"
#include "ui/term.h"

namespace mmo {

statsView::statsView(Context& ctx, int x, int y) : X(x), Y(y), ctx_(ctx) {}

void statsView::Draw(int width, bool focused) {
  ui::Screen& s = ctx_.screen;
  if (focused) PlaceCursor(s, X, Y);
  const mmoproto::User& p = ctx_.player->fields;
  auto at = [&](int row) { return CellIndex(width, X, Y + row); };
  // "%-3d" left-aligns the level in three columns and "%08d" zero-pads both experience numbers to
  // eight digits, which keeps the brackets aligned.
  ui::Printf(s, at(0), " Hp:  %-3d  [%08d/%08d]", p.hp_lvl(), p.hp_xp(),
             rules::XpNextLvl(p.hp_lvl()));
  ui::Printf(s, at(1), " Str: %-3d  [%08d/%08d]", p.str(), p.str_xp(), rules::XpNextLvl(p.str()));
  ui::Printf(s, at(2), " Agi: %-3d  [%08d/%08d]", p.agi(), p.agi_xp(), rules::XpNextLvl(p.agi()));
  ui::Printf(s, at(3), " Dex: %-3d  [%08d/%08d]", p.dex(), p.dex_xp(), rules::XpNextLvl(p.dex()));
  ui::Printf(s, at(4), " Int: %-3d  [%08d/%08d]", p.int_(), p.int_xp(),
             rules::XpNextLvl(p.int_()));
  ui::Printf(s, at(5), " Wis: %-3d  [%08d/%08d]", p.wis(), p.wis_xp(), rules::XpNextLvl(p.wis()));
}

}  // namespace mmo
