// Handlers of the messages that change the player's fortunes: hits in both
// directions, money and items, and delivered item definitions.

#include "cache/store.h"
#include "client/game/handlers.h"
#include "client/status/inventory.h"
#include "rules/rules.h"

namespace mmo {

namespace {

// An NPC hit the player.
void NpcHitsPlayer(GameState& state, const mmoproto::Damage& d) {
  Context& ctx = state.ctx;
  const int32_t c = d.atk_ncount();
  NpcPtr npc = state.FindNpc(c);
  if (npc == nullptr) {
    MMO_LOGF(ctx.log.error, "Hit by unknown NPC %d; ignored", c);
    return;
  }
  ctx.lastAttacked = ctx.Now();
  User& player = *ctx.player;
  mmoproto::User& p = player.fields;
  const int32_t dmg = d.damage();
  // A player attacked while having no target takes the attacker as target.
  if (p.target() == 0) p.set_target(c);
  // Subtracting in 64 bits cannot overflow: hp 10 and damage 12 give -2, which applies the death
  // penalty, while a negative damage raises hp, capped at INT32_MAX.
  const int64_t left = int64_t{p.hp()} - dmg;
  if (left <= 0) {
    rules::DeathPenalty(player);
  } else {
    p.set_hp(static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX)));
  }
  // Only a hit that did damage earns experience, from the attacker's level and whether the hit was
  // a crit.
  if (dmg > 0) rules::HitTakenXp(player, npc->lvl(), d.crit());
  ctx.messageLog.addMsgf(d.crit() ? "%s critical hit you for %d points of damage."
                                  : "%s hit you for %d points of damage.",
                         npc->name().c_str(), dmg);
  // Death is recognised by hp reading max_hp after a damaging hit, not by `left`.
  if (p.hp() == p.max_hp() && dmg > 0) ctx.messageLog.addMsg("You have died!");
  state.bar().Clear();
}

// The player hit an NPC.
void PlayerHitsNpc(GameState& state, const mmoproto::Damage& d) {
  Context& ctx = state.ctx;
  const int32_t c = d.def_ncount();
  NpcPtr npc = state.FindNpc(c);
  if (npc == nullptr) {
    MMO_LOGF(ctx.log.error, "Hit on unknown NPC %d; ignored", c);
    return;
  }
  User& player = *ctx.player;
  const int32_t dmg = d.damage();
  // The combat view's target before this hit; it is cleared below when that target was this NPC.
  const int32_t before = state.combat().TargetCount();
  player.fields.set_target(c);
  const int64_t left = int64_t{npc->hp()} - dmg;
  // A killing hit leaves the NPC's hp as it was, since the NPC is removed below.
  if (left > 0) npc->set_hp(static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX)));
  // A crit doubles the multiplier passed to the experience rule.
  if (dmg > 0) rules::GainCombatXp(player, npc->lvl(), d.crit() ? 2 : 1);
  ctx.messageLog.addMsgf(d.crit() ? "You critical hit the %s for %d points of damage!"
                                  : "You hit the %s for %d points of damage.",
                         npc->name().c_str(), dmg);
  if (left <= 0) {
    ctx.messageLog.addMsgf("%s has been defeated!", npc->name().c_str());
    rules::SettleLevels(player);
    // The defeated NPC is dropped from the combat view, from its map cell when its position is on
    // the map, and from the NPC table, and the player's target is reset.
    state.combat().DelNpc(npc->count());
    if (OnMap(npc->pos())) state.window.Map[static_cast<size_t>(npc->pos())].Npc.reset();
    state.npcs->map.erase(c);
    player.fields.set_target(0);
  }
  if (before == c) state.combat().Clear();
  state.bar().Clear();
}

void GainMoney(Context& ctx, int64_t amount) {
  mmoproto::User& p = ctx.player->fields;
  // The repeated money field is copied out, increased by AddValue and written back whole.
  std::vector<int32_t> money = rules::AddValue({p.money().begin(), p.money().end()}, amount);
  p.mutable_money()->Assign(money.begin(), money.end());
  const auto [copper, silver, gold, platinum] = rules::GetMoney(amount);
  // The message names each denomination from copper up to the highest non-zero one.
  if (platinum > 0) {
    ctx.messageLog.addMsgf("You got %dc %ds %dg %dp.", copper, silver, gold, platinum);
  } else if (gold > 0) {
    ctx.messageLog.addMsgf("You got %dc %ds %dg.", copper, silver, gold);
  } else if (silver > 0) {
    ctx.messageLog.addMsgf("You got %dc %ds.", copper, silver);
  } else {
    ctx.messageLog.addMsgf("You got %dc.", copper);
  }
}

}  // namespace

void HandleDamage(GameState& state, const mmoproto::Damage& d) {
  if (d.attacker_case() == mmoproto::Damage::kAtkNcount) {
    NpcHitsPlayer(state, d);
  } else if (d.attacker_case() == mmoproto::Damage::ATTACKER_NOT_SET &&
             d.defender_case() == mmoproto::Damage::kDefNcount) {
    PlayerHitsNpc(state, d);
  } else {
    state.ctx.log.error.Print("Damage of an unknown shape ignored: " + TextForm(&d));
  }
}

void HandleItem(GameState& state, mmoproto::Item& i) {
  Context& ctx = state.ctx;
  // A non-zero money field makes the item a money drop, which is credited instead of added to the
  // inventory.
  if (i.money() != 0) {
    GainMoney(ctx, i.money());
    return;
  }
  // The cache fills in the definition in place and keeps the received quantity.
  const bool found = ctx.localDb->LoadItem(&i);
  ItemPtr item = TakeItem(std::move(i));
  // The item joins the inventory even without its definition; the same shared record goes into
  // itemCache, so a later delivery completes the inventory entry in place.
  ctx.player->inv.push_back(item);
  if (!found) {
    if (!item->id().empty()) {
      ctx.itemCache[item->id()] = item;
      mmoproto::Request request;
      request.add_item_ids(item->id());
      ctx.Send(request);
    } else {
      MMO_LOGF(ctx.log.error, "Got nil item? %s", TextForm(item.get()).c_str());
    }
  }
  ctx.messageLog.addMsg("You got an item.");
}

void HandleDelivery(GameState& state, mmoproto::Delivery& v) {
  Context& ctx = state.ctx;
  for (mmoproto::Item& d : *v.mutable_items()) {
    auto waiting = ctx.itemCache.find(d.id());
    // Assigning through the shared pointer updates the record the inventory already holds.
    if (waiting != ctx.itemCache.end()) *waiting->second = d;
    // Every delivered item is saved, whether it was awaited or not.
    if (!ctx.localDb->SaveItem(&d)) ctx.log.error.Line({"Failed to save", d.id(), d.name()});
    if (waiting == ctx.itemCache.end()) {
      ctx.log.error.Print("Delivered item that nobody waits for: " + TextForm(&d));
      continue;
    }
    ctx.itemCache.erase(waiting);
    // The inventory is rebuilt once no awaited definition is left.
    if (ctx.itemCache.empty()) InitInv(ctx);
  }
}

}  // namespace mmo
