/*
 * Paints the map around the player and turns the map keys into actions. Draw gets its window from
 * ComputeViewport and colours NPCs by the player's target and the combat view's selection. Handle
 * routes arrows, letters and Esc to the private actions. Walk, ToggleTarget and PickUpLoot each
 * check a cooldown in ctx.cooldowns before writing to the server, and Walk also steps the player
 * locally with moveUser.
 */
#include "client/game/game_window.h"

#include <algorithm>

#include "client/status/colors.h"

namespace mmo {

namespace {

constexpr int kPanelColumns = 31;
constexpr Duration kTargetCooldown = Millis(333);
constexpr Duration kLootCooldown = Millis(667);
constexpr auto kLogoutWait = std::chrono::seconds(60);

}  // namespace

// Example on a 200 x 50 terminal with the player at row 50, column 10 (pos 8010): rows = int(50 *
// 0.8 - 1.5) = 38 and cols = min(169, 160) = 160. Then x0 = max(min(10 - 80, 0), 0) = 0 and y0 =
// max(min(50 - 19, 95 - 38), 0) = 31.
Viewport ComputeViewport(int width, int height, int32_t pos) {
  Viewport v;
  v.rows = static_cast<int>(static_cast<float>(height) * 0.8f - 1.5f);
  v.rows = std::min(v.rows, kMapRows);
  v.cols = std::min(width - kPanelColumns, kMapColumns);
  if (v.rows <= 0 || v.cols <= 0) return Viewport{};
  // A position off the map (never placed by us, but told by a server)
  // is drawn as if at the nearest tile.
  const int32_t p = std::clamp(pos, 0, kMapTiles - 1);
  const int px = p % kMapColumns;
  const int py = p / kMapColumns;
  v.x0 = std::max(std::min(px - v.cols / 2, kMapColumns - v.cols), 0);
  v.y0 = std::max(std::min(py - v.rows / 2, kMapRows - v.rows), 0);
  return v;
}

Duration MovementCooldown(int32_t agi, int32_t dex) {
  // Widened to 64 bits so that extreme skill values cannot overflow; for example, agi 100 and dex
  // 50 give 180 ms.
  const int64_t ms = 330 - int64_t{agi} - int64_t{dex};
  return Millis(std::max<int64_t>(ms, 0));
}

gameWindow::gameWindow(Context& ctx, std::unique_ptr<statusBar> sb)
    : Map(FreshMap()), Sb(std::move(sb)), ctx_(ctx) {}

void gameWindow::Draw(int width, bool focused) {
  ui::Screen& screen = ctx_.screen;
  // Draw within the back buffer as it is, whatever width we were given.
  width = std::min(width, screen.Width());
  const mmoproto::User& player = ctx_.player->fields;
  const Viewport v = ComputeViewport(width, screen.Height(), player.pos());
  const int32_t target = player.target();
  const int32_t selected = CombatView().TargetCount();
  ui::Cell* cells = screen.Cells();
  for (int r = 0; r < v.rows; ++r) {
    const tile* row = &Map[static_cast<size_t>((v.y0 + r) * kMapColumns + v.x0)];
    ui::Cell* out = cells + static_cast<ptrdiff_t>(r) * width;
    for (int c = 0; c < v.cols; ++c) {
      const tile& t = row[c];
      ui::Cell cell{' ', ui::color::kWhite, ui::color::kBlack};
      // A tile shows its first player, else its NPC, else loot. The NPC is red when it is the
      // target and blue when it is only selected.
      if (!t.Users.empty()) {
        cell.ch = static_cast<uint32_t>(t.Users.front()->fields.rune());
      } else if (t.Npc != nullptr) {
        cell.ch = static_cast<uint32_t>(t.Npc->rune());
        const int32_t count = t.Npc->count();
        cell.fg = count == target     ? ui::color::kRed
                  : count == selected ? ui::color::kBlue
                                      : Color(*t.Npc);
      } else if (t.Loot) {
        cell.ch = 'L';
        cell.fg = ui::color::kYellow;
      }
      out[c] = cell;
    }
  }
  // The cursor marks the player only while the map has focus and the player's tile lies inside the
  // viewport.
  if (focused && OnMap(player.pos())) {
    const int px = player.pos() % kMapColumns - v.x0;
    const int py = player.pos() / kMapColumns - v.y0;
    if (px >= 0 && px < v.cols && py >= 0 && py < v.rows) screen.SetCursor(px, py);
  }
}

int gameWindow::Handle(const ui::Event& ev) {
  // A zero ch marks a special key. Unknown keys and all letters leave the focus where it is
  // (kStay).
  if (ev.ch == 0) {
    switch (ev.key) {
      case ui::key::kTab:
        return kPrevious;
      case ui::key::kEnter:
        return kNext;
      case ui::key::kEsc:
        return LogoutCheck();
      case ui::key::kArrowUp:
        Walk(0);
        return kStay;
      case ui::key::kArrowRight:
        Walk(1);
        return kStay;
      case ui::key::kArrowDown:
        Walk(2);
        return kStay;
      case ui::key::kArrowLeft:
        Walk(3);
        return kStay;
      default:
        return kStay;
    }
  }
  switch (ev.ch) {
    case 'a':
      ToggleTarget();
      break;
    case 's':
      PickUpLoot();
      break;
    case 'w':
      CombatView().NextTarget();
      break;
    case 'q':
      CombatView().PrevTarget();
      break;
    case 'e':
      CombatView().CloseTarget();
      break;
    default:
      break;
  }
  return kStay;
}

void gameWindow::Walk(int32_t dir) {
  User& player = *ctx_.player;
  const int32_t p = player.fields.pos();
  // When the cooldown is not ready, the key press is dropped entirely and nothing is sent.
  if (!ctx_.cooldowns.Ready(action::kMove,
                            MovementCooldown(player.fields.agi(), player.fields.dex()),
                            ctx_.Now())) {
    return;
  }
  const TimePoint now = ctx_.Now();
  ctx_.lastPing = now;
  mmoproto::Move move;
  move.set_dir(dir);
  ctx_.server.WriteUnflushed(move);

  // Step locally ahead of the server, only onto the map and, for sideways
  // steps, within the row.
  const int column = p % kMapColumns;
  // For example, at p = 319 (row 1, column 159) a right step is refused locally, though 320 is on
  // the map, because it would land at row 2, column 0. The Move has been sent anyway.
  bool allowed = false;
  if (OnMap(p)) {
    switch (dir) {
      case 0:
        allowed = p - kMapColumns >= 0;
        break;
      case 1:
        allowed = column < kMapColumns - 1;
        break;
      case 2:
        allowed = p + kMapColumns < kMapTiles;
        break;
      case 3:
        allowed = column > 0;
        break;
      default:
        break;
    }
  }
  if (allowed) moveUser(Map, dir, ctx_.player);
  // The move cooldown restarts whether or not the local step happened.
  ctx_.cooldowns.Set(action::kMove, now);
}

void gameWindow::ToggleTarget() {
  const TimePoint now = ctx_.Now();
  if (!ctx_.cooldowns.Ready(action::kTarget, kTargetCooldown, now)) return;
  ctx_.cooldowns.Set(action::kTarget, now);
  mmoproto::User& player = ctx_.player->fields;
  const int32_t selected = CombatView().TargetCount();
  // Pressing again on the NPC that is already the target untargets it (0); otherwise the selected
  // NPC becomes the target.
  player.set_target(player.target() == selected ? 0 : selected);
  mmoproto::Target target;
  target.set_ncount(player.target());
  ctx_.Send(target);
  Sb->Clear();
}

void gameWindow::PickUpLoot() {
  const TimePoint now = ctx_.Now();
  if (!ctx_.cooldowns.Ready(action::kLoot, kLootCooldown, now)) return;
  const int32_t pos = ctx_.player->fields.pos();
  // The cooldown starts only when there is loot under the player, so a press on an empty tile
  // costs nothing.
  if (!OnMap(pos) || !Map[static_cast<size_t>(pos)].Loot) return;
  ctx_.cooldowns.Set(action::kLoot, now);
  ctx_.Send(mmoproto::Loot());
}

int gameWindow::LogoutCheck() {
  const Duration since = ctx_.Now() - ctx_.lastAttacked;
  // For example, if the last attack was 45.7 s ago, whole is 45 and the log asks for 15 seconds.
  // At 60 s or more, kCancel is returned.
  if (since >= kLogoutWait) return kCancel;
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  ctx_.messageLog.addMsgf("You must wait %d seconds to logout.", static_cast<int>(60 - whole));
  return kStay;
}

}  // namespace mmo
