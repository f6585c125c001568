// The world tick: who fights whom, the blows, NPC steps, respawns, rotting
// loot, regeneration and the periodic save.

#include <algorithm>
#include <array>

#include "rules/rules.h"
#include "rules/skills.h"
#include "server/geometry.h"
#include "server/updates.h"
#include "server/world.h"

namespace mmo::server {

namespace {

// Tries to find a free spot near a busy home this many times.
constexpr int kPlacementTries = 20;
// An NPC whose spot is taken tries again after this many ticks.
constexpr int32_t kRespawnRetryTicks = 10;

// Per skill, in rules::kSkills order. Defeat compares two snapshots to notice a level gained.
std::array<int32_t, rules::kSkills.size()> Levels(const User& player) {
  std::array<int32_t, rules::kSkills.size()> levels{};
  for (size_t i = 0; i < rules::kSkills.size(); ++i) {
    levels[i] = rules::kSkills[i].Level(player.fields);
  }
  return levels;
}

}  // namespace

void World::Tick() {
  // The order matters. Foes are fixed before any blow. Player blows come first, so an NPC defeated
  // this tick is erased before it could strike back.
  ++tick_;
  ChooseFoes();
  PlayerBlows();
  NpcActions();
  Respawns();
  RotLoot();
  Regenerate();
  // tick_ is raised first, so tick 0 never autosaves.
  if (tick_ % config_.autosave_ticks == 0) SaveAll();
}

// An NPC fights the player who has targeted it longest (the lower count
// on a tie); an NPC that nobody targets is calm.
void World::ChooseFoes() {
  struct Choice {
    int64_t since;
    int32_t count;
  };
  std::unordered_map<int32_t, Choice> chosen;
  for (const auto& [count, player] : players_) {
    int32_t target = player.record->fields.target();
    if (target == 0 || npcs_.count(target) == 0) continue;
    // players_ runs in ascending count and a later player replaces only on a strictly earlier
    // target_since, so a tie keeps the lower count. For example, player 7 targeting at tick 100
    // beats player 3 at tick 120.
    auto [it, fresh] = chosen.try_emplace(target, Choice{player.target_since, count});
    if (!fresh && player.target_since < it->second.since) it->second = {player.target_since, count};
  }
  for (auto& [count, npc] : npcs_) {
    auto it = chosen.find(count);
    int32_t foe = it == chosen.end() ? 0 : it->second.count;
    // A newly engaged NPC waits a full blow interval before striking. One that loses its foe
    // starts the calm clock used for its regeneration.
    if (foe != 0 && npc.foe == 0) npc.next_blow = tick_ + NpcBlowTicks(npc.record);
    if (foe == 0 && npc.foe != 0) npc.calm_since = tick_;
    npc.foe = foe;
  }
}

void World::PlayerBlows() {
  for (auto& [count, player] : players_) {
    mmoproto::User& f = player.record->fields;
    if (f.target() == 0) continue;
    auto it = npcs_.find(f.target());
    if (it == npcs_.end()) {  // defeated by someone else, whose defeat told this client
      f.set_target(0);
      continue;
    }
    NpcState& npc = it->second;
    // next_blow is only reset on an actual blow, so a player who steps into range strikes at once
    // if due.
    if (tick_ < player.next_blow || !Within(f.pos(), npc.record.pos(), 1)) continue;
    player.next_blow = tick_ + PlayerBlowTicks(*player.record);
    Blow blow = PlayerBlow(*player.record, npc.record, config_.crit_percent, rng_);
    // Experience needs damage, and a crit counts double.
    if (blow.damage > 0) rules::GainCombatXp(*player.record, npc.record.lvl(), blow.crit ? 2 : 1);
    player.dirty = true;
    mmoproto::Damage hit;
    hit.set_def_ncount(npc.record.count());
    hit.set_damage(blow.damage);
    hit.set_crit(blow.crit);
    SendTo(count, hit);
    int32_t left = npc.record.hp() - blow.damage;
    // For example, hp 12 hit for 15 leaves −3, and the NPC is defeated.
    if (left <= 0) {
      // Defeat erases from npcs_ while this loop walks players_. A later player on the same NPC
      // finds it gone below and drops the target.
      Defeat(count, player, npc);
      continue;
    }
    npc.record.set_hp(left);
    mmoproto::Npc changed;
    changed.set_count(npc.record.count());
    changed.set_hp(left);
    Broadcast(changed, count);  // the striker has lowered it already
  }
}

void World::Defeat(int32_t killer, Player& player, NpcState& npc) {
  User& u = *player.record;
  auto before = Levels(u);
  rules::SettleLevels(u);
  u.fields.set_target(0);
  // A skills update and an immediate save happen only when some skill level rose.
  if (Levels(u) != before) {
    SendTo(killer, SkillsUpdate(u));
    Save(player);
    MMO_LOGF(*log_, "%s reached level %d", player.name.c_str(), u.fields.lvl());
  }
  int32_t ncount = npc.record.count();
  mmoproto::Npc gone;
  gone.set_count(ncount);
  gone.set_delete_(true);
  Broadcast(gone, killer);  // the killer's client removes it on the fatal blow
  // Loot is dropped and occupancy cleared while the record is still readable. The erase is last
  // because `npc` refers into npcs_.
  DropNpcLoot(npc, player);
  respawns_.push_back(Respawn{tick_ + config_.respawn_ticks, npc.spawn});
  npc_on_tile_[static_cast<size_t>(npc.record.pos())] = 0;
  npcs_.erase(ncount);
}

void World::NpcActions() {
  for (auto& [count, npc] : npcs_) {
    auto foe = players_.find(npc.foe);
    // No present foe: either none was chosen, or the foe has left.
    if (foe == players_.end()) {
      int32_t calm = static_cast<int32_t>(tick_ - npc.calm_since);
      // Heals once per regen_ticks of calm by a tenth of max_hp, at least 1. For example, max_hp
      // 25 heals 2 at a time.
      if (npc.record.hp() < npc.record.max_hp() && calm > 0 && calm % config_.regen_ticks == 0) {
        npc.record.set_hp(std::min(npc.record.max_hp(),
                                   npc.record.hp() + std::max(1, npc.record.max_hp() / 10)));
        mmoproto::Npc healed;
        healed.set_count(count);
        healed.set_hp(npc.record.hp());
        Broadcast(healed, 0);
      }
      if (Roll(rng_, 0, 99) < config_.wander_percent) Wander(npc);
      continue;
    }
    Player& player = foe->second;
    int32_t target_tile = player.record->fields.pos();
    if (Within(npc.record.pos(), target_tile, 1)) {
      if (tick_ >= npc.next_blow) {
        npc.next_blow = tick_ + NpcBlowTicks(npc.record);
        NpcBlowOn(npc, foe->first, player);
      }
    } else if (tick_ >= npc.next_step) {
      npc.next_step = tick_ + config_.chase_ticks;
      StepNpc(npc, DirectionToward(npc.record.pos(), target_tile));
    }
  }
}

void World::NpcBlowOn(NpcState& npc, int32_t count, Player& player) {
  User& u = *player.record;
  Blow blow = NpcBlow(npc.record, u, config_.crit_percent, rng_);
  // Being hit restarts both the logout wait and the rest needed to regenerate.
  player.last_hit = clock_->Now();
  // A player with no target starts fighting back automatically.
  if (u.fields.target() == 0) u.fields.set_target(npc.record.count());
  bool died = u.fields.hp() - blow.damage <= 0;
  // A blow that would bring hp to 0 or below applies DeathPenalty instead of lowering hp.
  if (died) {
    rules::DeathPenalty(u);
  } else {
    u.fields.set_hp(u.fields.hp() - blow.damage);
  }
  if (blow.damage > 0) rules::HitTakenXp(u, npc.record.lvl(), blow.crit);
  player.dirty = true;
  mmoproto::Damage hit;
  hit.set_atk_ncount(npc.record.count());
  hit.set_def_ucount(count);
  hit.set_damage(blow.damage);
  hit.set_crit(blow.crit);
  // Only the victim is told.
  SendTo(count, hit);
  if (died) MMO_LOGF(*log_, "%s was defeated by a %s", player.name.c_str(), npc.record.name().c_str());
}

void World::Respawns() {
  std::vector<Respawn> due;
  // Not-yet-due entries are moved to the front. The due ones are copied out and erased before
  // spawning, because SpawnNpc may push a retry onto respawns_.
  auto later = std::partition(respawns_.begin(), respawns_.end(),
                              [this](const Respawn& r) { return r.due > tick_; });
  due.assign(later, respawns_.end());
  respawns_.erase(later, respawns_.end());
  for (const Respawn& r : due) SpawnNpc(r.spawn);
}

void World::SpawnNpc(int32_t spawn_index) {
  const Spawn& spawn = catalogue_->spawns[static_cast<size_t>(spawn_index)];
  auto free = [this](int32_t tile) {
    return tile > 0 && OnMap(tile) && npc_on_tile_[static_cast<size_t>(tile)] == 0;
  };
  int32_t tile = spawn.home;
  // Tries the home tile, then up to kPlacementTries random tiles in the square of `radius` around
  // it. Positions off the map become -1, which is never free.
  for (int tries = 0; !free(tile) && tries < kPlacementTries; ++tries) {
    int32_t column = Column(spawn.home) + Roll(rng_, -spawn.radius, spawn.radius);
    int32_t row = Row(spawn.home) + Roll(rng_, -spawn.radius, spawn.radius);
    tile = column >= 0 && column < kMapColumns && row >= 0 && row < kMapRows ? TileAt(column, row)
                                                                           : -1;
  }
  if (!free(tile)) {
    respawns_.push_back(Respawn{tick_ + kRespawnRetryTicks, spawn_index});
    return;
  }
  const mmoproto::NpcParent& t = catalogue_->templates[static_cast<size_t>(spawn.template_index)];
  int32_t roll = Roll(rng_, 1, 100);
  // A roll of 1–5 gives rarity 3, 6–25 gives 2, and anything higher gives 1.
  int32_t rarity = roll <= 5 ? 3 : (roll <= 25 ? 2 : 1);
  NpcState npc;
  npc.spawn = spawn_index;
  npc.calm_since = tick_;
  mmoproto::Npc& r = npc.record;
  // Counts come from next_npc_count_ and are not reused after a defeat.
  r.set_count(next_npc_count_++);
  r.set_pindex(spawn.template_index);
  r.set_pos(tile);
  r.set_rarity(rarity);
  r.set_name(t.name());
  r.set_rune(t.rune());
  // Rarity 1, 2 and 3 add 0, 1 and 3 to level and pow.
  r.set_lvl(t.lvl() + (rarity == 3 ? 3 : rarity - 1));
  // For example, a template max_hp of 20 gives 20, 30 or 40 by rarity.
  r.set_max_hp(std::max(1, t.max_hp() * (rarity + 1) / 2));
  r.set_hp(r.max_hp());
  r.set_str(t.str());
  r.set_agi(t.agi());
  r.set_dex(t.dex());
  r.set_int_(t.int_());
  r.set_wis(t.wis());
  r.set_pow(t.pow() + (rarity == 3 ? 3 : rarity - 1));
  r.set_def(t.def() + (rarity == 3 ? 2 : rarity - 1));
  npc_on_tile_[static_cast<size_t>(tile)] = r.count();
  Broadcast(NpcArrival(r), 0);
  npcs_.emplace(r.count(), std::move(npc));
}

bool World::StepNpc(NpcState& npc, int32_t dir) {
  int32_t from = npc.record.pos();
  int32_t to = Step(from, dir);
  // Only other NPCs and non-positive tiles block the way, not players.
  if (to <= 0 || npc_on_tile_[static_cast<size_t>(to)] != 0) return false;
  npc_on_tile_[static_cast<size_t>(from)] = 0;
  npc_on_tile_[static_cast<size_t>(to)] = npc.record.count();
  npc.record.set_pos(to);
  mmoproto::Move moved;
  moved.set_ncount(npc.record.count());
  moved.set_dir(dir);
  Broadcast(moved, 0);
  return true;
}

// A random step that keeps the NPC within its radius of home; an NPC that
// has strayed further (while chasing) heads home.
void World::Wander(NpcState& npc) {
  const Spawn& spawn = catalogue_->spawns[static_cast<size_t>(npc.spawn)];
  int32_t pos = npc.record.pos();
  if (Distance(pos, spawn.home) > spawn.radius) {
    StepNpc(npc, DirectionToward(pos, spawn.home));
    return;
  }
  int32_t dir = Roll(rng_, 0, kDirections - 1);
  int32_t to = Step(pos, dir);
  // A random step is taken only when it keeps the NPC within its radius.
  if (to >= 0 && Distance(to, spawn.home) <= spawn.radius) StepNpc(npc, dir);
}

void World::DropLoot(int32_t tile, LootEntry entry) {
  auto [it, fresh] = loot_.try_emplace(tile);
  it->second.entries.push_back(std::move(entry));
  // Every new entry restarts the rot timer of the whole pile. Only a new pile is announced.
  it->second.rots_at = tick_ + config_.loot_ticks;
  if (fresh) {
    mmoproto::Loot appeared;
    appeared.set_pos(tile);
    Broadcast(appeared, 0);
  }
}

// Money by the NPC's level and rarity, raised by the killer's gold find;
// an item of about the NPC's level by chance, raised by its item find.
void World::DropNpcLoot(const NpcState& npc, const Player& killer) {
  const Equipment* equip = killer.record->equip.get();
  int32_t level = std::max(1, npc.record.lvl());
  int32_t rarity = std::max(1, npc.record.rarity());
  // For example, level 5 and rarity 2 with a roll of 30 give 60, and a gold find of 50 raises that
  // to 90. A negative find counts as 0.
  int64_t money = int64_t{Roll(rng_, 4 * level, 8 * level)} * rarity;
  money = money * (100 + std::max(0, rules::GoldFind(equip))) / 100;
  int32_t tile = npc.record.pos();
  DropLoot(tile, LootEntry{money, nullptr});
  int64_t chance =
      int64_t{config_.item_drop_percent} * rarity * (100 + std::max(0, rules::ItemFind(equip))) / 100;
  if (Roll(rng_, 0, 99) >= chance) return;
  std::vector<const mmoproto::Item*> fitting;
  for (const mmoproto::Item& item : catalogue_->items) {
    if (item.req_level() <= level + 2) fitting.push_back(&item);
  }
  if (fitting.empty()) return;
  const mmoproto::Item* item = fitting[static_cast<size_t>(
      Roll(rng_, 0, static_cast<int32_t>(fitting.size()) - 1))];
  // A copy, so the catalogue's item is never handed out.
  DropLoot(tile, LootEntry{0, std::make_shared<mmoproto::Item>(*item)});
}

void World::RotLoot() {
  for (auto it = loot_.begin(); it != loot_.end();) {
    if (it->second.rots_at > tick_) {
      ++it;
      continue;
    }
    mmoproto::Loot gone;
    gone.set_pos(it->first);
    // erase returns the next iterator, which keeps the loop valid.
    it = loot_.erase(it);
    Broadcast(gone, 0);
  }
}

// Players out of a fight for the logout wait regain a tenth of their hit
// points every regen_ticks.
void World::Regenerate() {
  // Players hit within logout_wait or at full hp are skipped. Only the healed player is told.
  if (tick_ % config_.regen_ticks != 0) return;
  TimePoint now = clock_->Now();
  for (auto& [count, player] : players_) {
    mmoproto::User& f = player.record->fields;
    if (f.hp() >= f.max_hp() || now - player.last_hit < config_.logout_wait) continue;
    f.set_hp(std::min(f.max_hp(), f.hp() + std::max(1, f.max_hp() / 10)));
    player.dirty = true;
    SendTo(count, HitPointsUpdate(*player.record));
  }
}

}  // namespace mmo::server
