/*
 * Turns players joining, leaving and each message they send during play into changes to the shared
 * players, NPC and loot maps, and into frames for the Outbox. Handle picks one Handle* method by
 * message type. That method changes the player's record, marks it dirty or saves it through the
 * Store, and answers with SendTo or tells the others with Broadcast. Both senders frame into the
 * one scratch string frame_, so a broadcast is framed once and handed to each receiver. A count
 * must have joined first, because Handle ignores counts it does not know.
 */
#include "server/world.h"

#include <algorithm>

#include "protocol/framing.h"
#include "rules/rules.h"
#include "server/geometry.h"
#include "server/inventory.h"
#include "server/updates.h"

namespace mmo::server {

namespace {

// Longest chat line passed on, in bytes.
constexpr size_t kMaxChatBytes = 256;
// Most templates or items one Request may ask for.
constexpr int kMaxRequested = 64;

}  // namespace

World::World(const Catalogue* catalogue, Store* store, Outbox* outbox, const Clock* clock,
             const Logger* log, WorldConfig config)
    : catalogue_(catalogue),
      store_(store),
      outbox_(outbox),
      clock_(clock),
      log_(log),
      config_(config),
      rng_(config.seed),
      npc_on_tile_(kMapTiles, 0) {
  // Each spawn gets its NPC at construction. The arrival broadcast reaches no one, since players_
  // is still empty. A spawn whose spot is taken is queued in respawns_ and retried by the tick.
  for (size_t i = 0; i < catalogue_->spawns.size(); ++i) SpawnNpc(static_cast<int32_t>(i));
}

void World::SendTo(int32_t count, const Message& msg) {
  // A message that cannot be framed is dropped without a word. frame_ is reused, so its capacity
  // carries over from one send to the next.
  if (!BuildMessage(msg, &frame_).ok()) return;
  outbox_->Deliver(count, frame_);
}

// `except` names the one count left out. Callers pass 0 to reach everyone, because no player joins
// under 0.
void World::Broadcast(const Message& msg, int32_t except) {
  if (!BuildMessage(msg, &frame_).ok()) return;
  for (const auto& [count, player] : players_) {
    if (count != except) outbox_->Deliver(count, frame_);
  }
}

// Built from the current state. Join calls this after inserting the newcomer, so the newcomer
// finds itself among the users.
mmoproto::Location World::LocationFor() const {
  mmoproto::Location location;
  for (const auto& [count, player] : players_) {
    (*location.mutable_users())[count] = PublicView(*player.record);
  }
  for (const mmoproto::NpcParent& t : catalogue_->templates) location.add_parent_ids(t.id());
  for (const auto& [count, npc] : npcs_) {
    (*location.mutable_npcs())[count] = NpcArrival(npc.record);
  }
  for (const auto& [tile, pile] : loot_) location.add_loot_pos(tile);
  return location;
}

void World::Join(int32_t count, const std::string& name, UserPtr character) {
  mmoproto::User& f = character->fields;
  f.set_count(count);
  f.set_username(name);
  f.set_rune(kPlayerRune);
  f.set_target(0);
  f.set_delete_(false);
  // Tile 0 can't be sent in a partial record, so it is treated like an off-map position.
  if (!OnMap(f.pos()) || f.pos() == 0) f.set_pos(config_.start_tile);
  // A record with no max_hp gets its levels settled first, so the hit-point check below compares
  // against a real maximum. For example, hp 0 or hp 50 with max_hp 40 both become 40.
  if (f.max_hp() <= 0) rules::SettleLevels(*character);
  if (f.hp() <= 0 || f.hp() > f.max_hp()) f.set_hp(f.max_hp());
  if (character->equip == nullptr) character->equip = std::make_shared<Equipment>();

  // operator[] creates the entry. Movement credit starts full so the first bunched steps are not
  // refused.
  Player& player = players_[count];
  player.name = name;
  player.record = std::move(character);
  player.move_credit = config_.move_burst;
  player.credit_time = clock_->Now();

  // The newcomer gets its own record before the Location, and the announcement skips it.
  SendTo(count, ToWire(*player.record));
  SendTo(count, LocationFor());
  Broadcast(PublicView(*player.record), count);
  MMO_LOGF(*log_, "%s joined as player %d at tile %d (%zu players)", name.c_str(), count,
           player.record->fields.pos(), players_.size());
}

void World::Leave(int32_t count) {
  auto it = players_.find(count);
  if (it == players_.end()) return;
  // Saved while the entry still exists. The erase comes before the broadcast, so the leaving
  // player is not sent its own removal.
  Save(it->second);
  MMO_LOGF(*log_, "%s left (player %d)", it->second.name.c_str(), count);
  players_.erase(it);
  mmoproto::User gone;
  gone.set_count(count);
  gone.set_delete_(true);
  Broadcast(gone, 0);
}

bool World::IsPresent(std::string_view name) const {
  for (const auto& [count, player] : players_) {
    if (player.name == name) return true;
  }
  return false;
}

World::Outcome World::Handle(int32_t count, const Message& msg) {
  auto it = players_.find(count);
  // Only a granted Logout yields kLoggedOut. Unknown counts change nothing.
  if (it == players_.end()) return Outcome::kStay;
  Player& player = it->second;
  if (const auto* move = As<mmoproto::Move>(&msg)) {
    HandleMove(count, player, *move);
  } else if (const auto* target = As<mmoproto::Target>(&msg)) {
    HandleTarget(count, player, *target);
  } else if (As<mmoproto::Loot>(&msg) != nullptr) {
    HandleLoot(count, player);
  } else if (const auto* equip = As<mmoproto::Equip>(&msg)) {
    // The inventory helpers return whether anything moved, which decides the save in
    // HandleEquipment.
    HandleEquipment(count, player, EquipFromInventory(*player.record, equip->inv_slot()));
  } else if (const auto* unequip = As<mmoproto::UnEquip>(&msg)) {
    HandleEquipment(count, player, UnEquipSlot(*player.record, unequip->slot()));
  } else if (const auto* drop = As<mmoproto::Drop>(&msg)) {
    HandleDrop(count, player, *drop);
  } else if (const auto* chat = As<mmoproto::Msg>(&msg)) {
    HandleChat(count, *chat);
  } else if (const auto* request = As<mmoproto::Request>(&msg)) {
    HandleRequest(count, *request);
  } else if (As<mmoproto::Logout>(&msg) != nullptr) {
    return HandleLogout(count, player);
  }
  // Ping needs no answer; anything else has no meaning during play.
  return Outcome::kStay;
}

Duration World::MoveCooldown(const User& player) const {
  // In milliseconds. For example, agi 20, dex 30 and the default 30 ms slack give 330 − 50 − 30 =
  // 250 ms, clamped at zero.
  Duration cooldown =
      Millis(int64_t{330} - player.fields.agi() - player.fields.dex()) - config_.move_slack;
  return std::max(cooldown, Duration::zero());
}

void World::HandleMove(int32_t count, Player& player, const mmoproto::Move& move) {
  mmoproto::User& f = player.record->fields;
  TimePoint now = clock_->Now();
  Duration cooldown = MoveCooldown(*player.record);
  // Credit grows by elapsed time over the cooldown and is capped at move_burst. For example, 500
  // ms since the last message with a 250 ms cooldown adds 2. Each step spends 1.
  if (cooldown > Duration::zero()) {
    double earned = static_cast<double>((now - player.credit_time).count()) /
                    static_cast<double>(cooldown.count());
    player.move_credit = std::min<double>(player.move_credit + earned, config_.move_burst);
  } else {
    player.move_credit = config_.move_burst;
  }
  player.credit_time = now;
  int32_t to = Step(f.pos(), move.dir());
  if (to <= 0 || player.move_credit < 1) {  // off the map, onto tile 0, or too fast
    // A refused step sends the mover its true position only, and the others hear nothing.
    SendTo(count, PositionUpdate(*player.record));
    return;
  }
  player.move_credit -= 1;
  // Marked dirty rather than saved, so SaveAll writes it later. The others get the direction, not
  // the tile.
  player.dirty = true;
  f.set_pos(to);
  mmoproto::Move moved;
  moved.set_ucount(count);
  moved.set_dir(move.dir());
  Broadcast(moved, count);
}

void World::HandleTarget(int32_t count, Player& player, const mmoproto::Target& target) {
  mmoproto::User& f = player.record->fields;
  int32_t ncount = target.ncount();
  // Repeating the same target does not reset target_since, so it keeps its age in ChooseFoes.
  if (ncount == f.target()) return;
  if (ncount != 0 && npcs_.count(ncount) == 0) {
    f.set_target(0);
    mmoproto::User cleared;
    cleared.set_count(count);
    // Sent as -1, since a 0 would mean "no change" to the receiver.
    cleared.set_target(AsUpdate(0));
    SendTo(count, cleared);
    return;
  }
  f.set_target(ncount);
  player.target_since = tick_;
  // A pending blow cooldown survives a retarget, and a fresh target waits at least one tick.
  player.next_blow = std::max(player.next_blow, tick_ + 1);
}

void World::HandleLoot(int32_t count, Player& player) {
  User& u = *player.record;
  int32_t tile = u.fields.pos();
  mmoproto::Loot toggle;
  toggle.set_pos(tile);
  auto it = loot_.find(tile);
  if (it == loot_.end()) {
    SendTo(count, toggle);  // the client sees loot that is not there: flip its flag back
    return;
  }
  std::vector<LootEntry> left;
  bool taken = false;
  // Money is always taken. Items are taken while the inventory is below kInventoryLimit, and the
  // rest stay in the pile. Each gain is sent as its own Item message.
  for (LootEntry& entry : it->second.entries) {
    mmoproto::Item gain;
    if (entry.money != 0) {
      std::vector<int32_t> money(u.fields.money().begin(), u.fields.money().end());
      money = rules::AddValue(money, entry.money);
      u.fields.mutable_money()->Assign(money.begin(), money.end());
      gain.set_money(entry.money);
    } else if (u.inv.size() < kInventoryLimit) {
      gain.set_id(entry.item->id());
      gain.set_quantity(entry.item->quantity());
      u.inv.push_back(std::move(entry.item));
    } else {
      left.push_back(std::move(entry));
      continue;
    }
    taken = true;
    SendTo(count, gain);
  }
  if (left.empty()) {
    // The emptied pile's toggle goes to everyone, the looter included. A pile that stays keeps its
    // rot time.
    loot_.erase(it);
    Broadcast(toggle, 0);
  } else {
    it->second.entries = std::move(left);
  }
  if (taken) Save(player);
}

void World::HandleEquipment(int32_t count, Player& player, bool changed) {
  // The full inventory is sent even when nothing changed, so the client's view is reset either
  // way.
  SendTo(count, InventoryUpdate(*player.record));
  if (changed) Save(player);
}

void World::HandleDrop(int32_t count, Player& player, const mmoproto::Drop& drop) {
  ItemPtr item = TakeFromInventory(*player.record, drop.inv_slot());
  // The item lands in the loot pile on the dropper's tile.
  if (item != nullptr) DropLoot(player.record->fields.pos(), LootEntry{0, std::move(item)});
  HandleEquipment(count, player, item != nullptr);
}

void World::HandleChat(int32_t count, const mmoproto::Msg& msg) {
  // The limit counts bytes, not characters. Empty and overlong lines are dropped without an
  // answer.
  if (msg.msg().empty() || msg.msg().size() > kMaxChatBytes) return;
  mmoproto::Msg line;
  line.set_msg(msg.msg());
  line.set_ucount(count);
  Broadcast(line, count);  // the speaker shows its own line already
}

void World::HandleRequest(int32_t count, const mmoproto::Request& request) {
  mmoproto::Delivery delivery;
  int asked = 0;
  for (int32_t index : request.parent_indexes()) {
    // One budget covers both lists, template indexes first. For example, 64 indexes leave no room
    // for item ids. Invalid entries still use up the budget.
    if (++asked > kMaxRequested) break;
    if (index >= 0 && static_cast<size_t>(index) < catalogue_->templates.size()) {
      *delivery.add_npc_parents() = catalogue_->templates[static_cast<size_t>(index)];
    }
  }
  for (const std::string& id : request.item_ids()) {
    if (++asked > kMaxRequested) break;
    int32_t index = catalogue_->ItemIndex(id);
    if (index >= 0) *delivery.add_items() = catalogue_->items[static_cast<size_t>(index)];
  }
  // Sent even when empty.
  SendTo(count, delivery);
}

World::Outcome World::HandleLogout(int32_t count, Player& player) {
  mmoproto::Logout answer;
  // The answer goes out before Leave, so the client hears the verdict first.
  answer.set_ok(clock_->Now() - player.last_hit >= config_.logout_wait);
  SendTo(count, answer);
  if (!answer.ok()) return Outcome::kStay;
  Leave(count);
  return Outcome::kLoggedOut;
}

void World::Save(Player& player) {
  Status s = store_->SaveCharacter(player.name, *player.record);
  if (!s.ok()) {
    // dirty stays set on failure, so the next SaveAll tries again.
    MMO_LOGF(*log_, "cannot save %s: %s", player.name.c_str(), s.ToString().c_str());
    return;
  }
  player.dirty = false;
}

void World::SaveAll() {
  for (auto& [count, player] : players_) {
    if (player.dirty) Save(player);
  }
}

}  // namespace mmo::server
