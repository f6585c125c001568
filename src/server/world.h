// The one location of the game and everybody in it: the players, the
// NPCs, the loot on the ground, and the tick that moves NPCs, decides
// every blow and brings the dead back.
//
// The world owns no sockets. It speaks to a player through an Outbox,
// keyed by the player's count, handing it whole frames; a message meant
// for many is framed once. Players join under a count that the caller
// chooses (unique, above 0); NPCs get counts from the world. Tile 0 is
// never walked on or spawned on, because a partial record cannot name
// position 0 (0 means "no change").
//
// Time: blows, steps of NPCs, respawns, loot and regeneration are counted
// in ticks (Tick() once per tick, 100 ms in the game); the movement
// cooldown and the logout wait are measured on the clock.
//
// Not thread-safe: the event loop is the only caller.

#ifndef MMO_SERVER_WORLD_H_
#define MMO_SERVER_WORLD_H_

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "log/logger.h"
#include "protocol/message.h"
#include "protocol/records.h"
#include "server/catalogue.h"
#include "server/combat.h"
#include "server/store.h"
#include "util/clock.h"

namespace mmo::server {

// Where the world's frames go.
class Outbox {
 public:
  virtual ~Outbox() = default;
  // Queues `frame` for the player with `count`.
  virtual void Deliver(int32_t count, std::string_view frame) = 0;
};

struct WorldConfig {
  uint64_t seed = 1;
  int32_t start_tile = kStartTile;
  int crit_percent = 8;
  // Chance that a common NPC leaves an item (rarer ones leave more).
  int item_drop_percent = 25;
  // Chance per tick that an NPC without a foe takes a step.
  int wander_percent = 2;
  int32_t chase_ticks = 5;      // between steps of an NPC chasing its foe
  int32_t respawn_ticks = 150;  // from a defeat to the NPC's return
  int32_t loot_ticks = 1800;    // from a drop until the loot rots away
  int32_t regen_ticks = 30;     // between two hit points regained at rest
  int32_t autosave_ticks = 600;
  Duration logout_wait = std::chrono::seconds(10);  // since the last hit taken
  // Steps that may come bunched together (network jitter), and the slack
  // allowed on each movement cooldown.
  int32_t move_burst = 3;
  Duration move_slack = Millis(30);
};

class World {
 public:
  // REQUIRES: every pointer outlives the world; the catalogue has at least
  // one template.
  World(const Catalogue* catalogue, Store* store, Outbox* outbox, const Clock* clock,
        const Logger* log, WorldConfig config);

  // Brings `character` (the record loaded or created for `name`) into the
  // world under `count`. Sends the newcomer its full record (the answer to
  // its Auth), then the Location, and announces it to everyone else.
  // REQUIRES: `count` > 0 and not in use; `name` is not in the world.
  void Join(int32_t count, const std::string& name, UserPtr character);

  // Saves the player and takes it out of the world, telling the others.
  // Unknown counts are ignored.
  void Leave(int32_t count);

  bool IsPresent(std::string_view name) const;
  size_t player_count() const { return players_.size(); }
  size_t npc_count() const { return npcs_.size(); }

  enum class Outcome { kStay, kLoggedOut };
  // Applies one message from the player `count` during play. kLoggedOut:
  // the logout was granted and the player has left the world.
  Outcome Handle(int32_t count, const Message& msg);

  // One world tick.
  void Tick();

  // Saves every player with unsaved changes.
  void SaveAll();

 private:
  struct Player {
    std::string name;
    UserPtr record;
    TimePoint last_hit{};  // the zero time: never hit
    double move_credit = 0;
    TimePoint credit_time{};
    int64_t target_since = 0;  // tick at which the current target was chosen
    int64_t next_blow = 0;
    bool dirty = false;
  };

  struct NpcState {
    mmoproto::Npc record;  // every field the server uses, count included
    int32_t spawn = 0;     // index into the catalogue's spawns
    int64_t next_step = 0;
    int64_t next_blow = 0;
    int64_t calm_since = 0;  // tick since which it has had no foe
    int32_t foe = 0;         // count of the player it fights this tick
  };

  struct LootEntry {
    int64_t money = 0;  // copper; 0 for an item
    ItemPtr item;
  };
  struct LootPile {
    std::vector<LootEntry> entries;
    int64_t rots_at = 0;
  };

  struct Respawn {
    int64_t due = 0;
    int32_t spawn = 0;
  };

  // Messages.
  void SendTo(int32_t count, const Message& msg);
  void Broadcast(const Message& msg, int32_t except);
  mmoproto::Location LocationFor() const;

  // Player actions.
  void HandleMove(int32_t count, Player& player, const mmoproto::Move& move);
  void HandleTarget(int32_t count, Player& player, const mmoproto::Target& target);
  void HandleLoot(int32_t count, Player& player);
  void HandleEquipment(int32_t count, Player& player, bool changed);
  void HandleDrop(int32_t count, Player& player, const mmoproto::Drop& drop);
  void HandleChat(int32_t count, const mmoproto::Msg& msg);
  void HandleRequest(int32_t count, const mmoproto::Request& request);
  Outcome HandleLogout(int32_t count, Player& player);
  Duration MoveCooldown(const User& player) const;

  // The tick's parts.
  void ChooseFoes();
  void PlayerBlows();
  void NpcActions();
  void NpcBlowOn(NpcState& npc, int32_t count, Player& player);
  void Defeat(int32_t killer, Player& player, NpcState& npc);
  void Respawns();
  void RotLoot();
  void Regenerate();

  // NPCs and loot.
  void SpawnNpc(int32_t spawn);
  bool StepNpc(NpcState& npc, int32_t dir);
  void Wander(NpcState& npc);
  void DropLoot(int32_t tile, LootEntry entry);
  void DropNpcLoot(const NpcState& npc, const Player& killer);
  void Save(Player& player);

  const Catalogue* catalogue_;
  Store* store_;
  Outbox* outbox_;
  const Clock* clock_;
  const Logger* log_;
  WorldConfig config_;
  Rng rng_;
  int64_t tick_ = 0;
  int32_t next_npc_count_ = 1;

  std::map<int32_t, Player> players_;  // by count
  std::map<int32_t, NpcState> npcs_;   // by count
  std::vector<int32_t> npc_on_tile_;   // count of the NPC on each tile, 0 for none
  std::unordered_map<int32_t, LootPile> loot_;  // by tile
  std::vector<Respawn> respawns_;
  std::string frame_;  // scratch for framing
};

}  // namespace mmo::server

#endif  // MMO_SERVER_WORLD_H_
