/*
 * Builds a location from a Location message. LoadTemplates fills the template list first, from the
 * local cache or with one Request, because NPCs take their template from it. loadLocation then
 * places NPCs, players and loot on the map and returns the maps. HandleLocation clears the old
 * location before it installs them into the state.
 */
#include "client/game/location.h"

#include "cache/store.h"
#include "client/status/inventory.h"
#include "protocol/merge.h"

namespace mmo {

namespace {

// Fills `templates` from the cache; asks the server for the missing ones.
void LoadTemplates(GameState& state, const mmoproto::Location& loc,
                   std::vector<NpcParentPtr>* templates) {
  Context& ctx = state.ctx;
  mmoproto::Request request;
  // Each template keeps the slot j of its id in parent_ids, so an NPC's pindex indexes it. A cache
  // miss leaves a placeholder that holds only the id and asks for index j.
  templates->reserve(static_cast<size_t>(loc.parent_ids_size()));
  for (int j = 0; j < loc.parent_ids_size(); ++j) {
    auto parent = std::make_shared<mmoproto::NpcParent>();
    if (!ctx.localDb->LoadNpcParent(loc.parent_ids(j), parent.get())) {
      parent->Clear();
      parent->set_id(loc.parent_ids(j));
      request.add_parent_indexes(j);
    }
    templates->push_back(std::move(parent));
  }
  if (request.parent_indexes_size() == 0) return;

  auto [reply, sent] = ctx.server.SendRecv(request);
  if (!sent) ctx.log.error.Fatal("Error during SendRecv on NpcParent data.");
  // Messages that arrive before the Delivery are kept in order in state.deferred so the loop still
  // handles them. A null reply ends the wait.
  while (reply != nullptr && As<mmoproto::Delivery>(reply.get()) == nullptr) {
    state.deferred.push_back(std::move(reply));
    reply = ctx.server.NextMessage();
  }
  const auto* delivery = As<mmoproto::Delivery>(reply.get());
  if (delivery == nullptr) {
    // The connection ended or the program is quitting: the templates stay
    // placeholders, and the game loop notices the end on its next pass.
    ctx.log.error.Print("No NPC templates before the wait ended.");
    return;
  }
  for (const mmoproto::NpcParent& parent : delivery->npc_parents()) {
    NpcParentPtr* slot = nullptr;
    // A delivered template replaces the first slot with its id. An id that is not in the list is
    // fatal, and so is a failed save.
    for (NpcParentPtr& entry : *templates) {
      if (entry->id() == parent.id()) {
        slot = &entry;
        break;
      }
    }
    if (slot == nullptr || !ctx.localDb->SaveNpcParent(parent)) {
      ctx.log.error.Fatal("Failed to save NPC data to local dB.");
    }
    *slot = std::make_shared<mmoproto::NpcParent>(parent);
  }
}

}  // namespace

LoadedLocation loadLocation(GameState& state, mmoproto::Location& loc) {
  Context& ctx = state.ctx;
  std::vector<tile>& map = state.window.Map;
  LoadedLocation out;
  LoadTemplates(state, loc, &out.templates);

  std::vector<NpcPtr> combat_list;
  combat_list.reserve(static_cast<size_t>(loc.npcs_size()));
  out.npcs.reserve(static_cast<size_t>(loc.npcs_size()));
  // The wires are moved out of loc, so the message is spent once loading is done.
  for (auto& [count, wire] : *loc.mutable_npcs()) {
    if (!OnMap(wire.pos())) {
      MMO_LOGF(ctx.log.error, "NPC %d off the map at %d; left out", count, wire.pos());
      continue;
    }
    NpcPtr npc = TakeNpc(std::move(wire));
    // An NPC without a template is logged, but it is still placed and listed.
    if (!cache::LoadNpc(npc.get(), out.templates)) {
      MMO_LOGF(ctx.log.error, "NPC %d has no template at index %d", count, npc->pindex());
    }
    combat_list.push_back(npc);
    map[static_cast<size_t>(npc->pos())].Npc = npc;
    npc->set_count(count);
    out.npcs[count] = std::move(npc);
  }
  state.combat().SetNpcs(std::move(combat_list));

  out.users.reserve(static_cast<size_t>(loc.users_size()));
  for (auto& [count, wire] : *loc.mutable_users()) {
    UserPtr user = TakeUser(std::move(wire));
    // Matching by username makes the tile and the player map share ctx.player itself, so later
    // updates reach both. The merge happens even when the player's tile is off the map.
    if (user->fields.username() == ctx.player->fields.username()) {
      UpdateUser(*ctx.player, *user);
      user = ctx.player;
    }
    if (!OnMap(user->fields.pos())) {
      MMO_LOGF(ctx.log.error, "Player %d off the map at %d; left out", count, user->fields.pos());
      continue;
    }
    map[static_cast<size_t>(user->fields.pos())].Users.push_back(user);
    out.users[count] = std::move(user);
  }

  for (int32_t pos : loc.loot_pos()) {
    if (!OnMap(pos)) {
      MMO_LOGF(ctx.log.error, "Loot off the map at %d; left out", pos);
      continue;
    }
    map[static_cast<size_t>(pos)].Loot = true;
  }

  InitInv(ctx);
  return out;
}

void HandleLocation(GameState& state, mmoproto::Location& loc) {
  Context& ctx = state.ctx;
  ctx.log.error.Print("Got Location packet...");
  // The map is emptied first because loadLocation only adds to state.window.Map.
  state.window.Map = FreshMap();
  ctx.player->fields.set_target(0);
  state.combat().ResetTarget();
  LoadedLocation loaded = loadLocation(state, loc);
  state.npcs->map = std::move(loaded.npcs);
  if (loaded.templates.empty()) ctx.log.error.Fatal("Recieved parent slice of length 0.");
  state.bar().Clear();
  state.combat().Clear();
  // Focus returns to the map widget at index 0.
  state.focus = 0;
  state.users = std::move(loaded.users);
  state.templates = std::move(loaded.templates);
}

}  // namespace mmo
