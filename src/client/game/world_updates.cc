// Handlers of the messages that change the world: players, NPCs, moves,
// loot, chat and the logout answer.

#include "client/game/handlers.h"
#include "client/status/combat_view.h"
#include "client/status/inventory.h"
#include "cache/store.h"
#include "protocol/merge.h"
#include "util/utf8.h"

namespace mmo {

namespace {

// The tile index that a position field of a partial record names: -1
// stands for tile 0 (a zero would not be sent), 0 means "no change" and
// yields `current`.
int32_t UpdatedPos(int32_t current, int32_t update) { return UpdateInt32(current, update); }

// The join message is shown even when the player is left out for an off-map pos. A player left out
// this way is not in state.users either.
void PlayerJoins(GameState& state, mmoproto::User& u) {
  Context& ctx = state.ctx;
  const int32_t c = u.count();
  ctx.messageLog.addMsg(u.username() + " has joined.");
  if (!OnMap(u.pos())) {
    MMO_LOGF(ctx.log.error, "Joining player %d off the map at %d; left out", c, u.pos());
    return;
  }
  UserPtr user = TakeUser(std::move(u));
  state.window.Map[static_cast<size_t>(user->fields.pos())].Users.push_back(user);
  state.users[c] = std::move(user);
}

// Takes the player off its tile by record identity, then always drops the count from state.users,
// even when the tile did not hold it.
void PlayerLeaves(GameState& state, int32_t c) {
  Context& ctx = state.ctx;
  UserPtr r = state.FindUser(c);
  if (r == nullptr) {
    MMO_LOGF(ctx.log.error, "Unknown player %d left", c);
    return;
  }
  ctx.messageLog.addMsg(r->fields.username() + " has left.");
  const int32_t pos = r->fields.pos();
  bool taken = false;
  if (OnMap(pos)) {
    tile& t = state.window.Map[static_cast<size_t>(pos)];
    for (size_t i = 0; i < t.Users.size(); ++i) {
      if (t.Users[i] == r) {
        t.remove(i);
        taken = true;
        break;
      }
    }
  }
  if (!taken) MMO_LOGF(ctx.log.error, "Leaving player %d was not on its tile %d", c, pos);
  state.users.erase(c);
}

void PlayerChanges(GameState& state, mmoproto::User& u) {
  Context& ctx = state.ctx;
  const int32_t c = u.count();
  UserPtr r = state.FindUser(c);
  if (r == nullptr) {
    MMO_LOGF(ctx.log.error, "Update for unknown player %d", c);
    return;
  }
  // own compares counts, not the username that loadLocation matches on.
  const bool own = c == ctx.player->fields.count();
  const int32_t old_pos = r->fields.pos();
  // A pos update changes only the tile and returns, so any other fields in the same message are
  // not merged.
  const int32_t new_pos = UpdatedPos(old_pos, u.pos());
  if (new_pos != old_pos) {
    if (!OnMap(new_pos)) {
      MMO_LOGF(ctx.log.error, "Player %d moved off the map to %d; ignored", c, new_pos);
      return;
    }
    // Walk has already drawn our own steps. A change of at most one tile is taken as the echo of
    // such a step; a larger jump moves the player and restarts the move cooldown.
    if (!own) {
      jumpUser(state.window.Map, new_pos, r);
    } else if (!Within(new_pos, old_pos, 1)) {
      jumpUser(state.window.Map, new_pos, r);
      ctx.messageLog.addMsg("[DEBUG] We got synced...");
      ctx.cooldowns.Set(action::kMove, ctx.Now());
    }
    return;
  }
  if (!own) return;
  ctx.log.info.Print("Recieved user update: " + TextForm(&u));
  // An item with an empty id is reported, but it is still merged with the rest.
  for (const mmoproto::Item& entry : u.inv()) {
    if (entry.id().empty()) {
      ctx.messageLog.addMsg("ERROR: Server sent us nil item...");
      ctx.log.error.Print("nil item from server on user update: " + TextForm(&entry));
    }
  }
  // Read before u is moved into the update record. InitInv runs only when items or equipment came
  // along.
  const bool carries_items = u.inv_size() > 0 || u.has_equip();
  UserPtr update = TakeUser(std::move(u));
  UpdateUser(*r, *update);
  if (carries_items) InitInv(ctx);
}

void NpcGoes(GameState& state, int32_t c) {
  Context& ctx = state.ctx;
  // The combat list drops the count first, whether or not the NPC is known.
  state.combat().DelNpc(c);
  if (NpcPtr s = state.FindNpc(c)) {
    if (OnMap(s->pos())) state.window.Map[static_cast<size_t>(s->pos())].Npc.reset();
    state.npcs->map.erase(c);
  } else {
    MMO_LOGF(ctx.log.error, "Unknown NPC %d left", c);
  }
  // Losing the targeted NPC clears the target and both status views.
  if (ctx.player->fields.target() == c) {
    ctx.player->fields.set_target(0);
    state.bar().Clear();
    state.combat().Clear();
  }
}

void NpcChanges(GameState& state, const NpcPtr& s, mmoproto::Npc& n) {
  Context& ctx = state.ctx;
  // A zero pos means no change. Any other value places the NPC with jumpNpc and logs whether it
  // was already in sync.
  if (n.pos() != 0) {
    const int32_t to = UpdatedPos(s->pos(), n.pos());
    if (to == s->pos()) {
      ctx.log.info.Print("NPC in sync at " + std::to_string(to));
    } else {
      ctx.messageLog.addMsgf("NPC pos resynced from %d to %d", s->pos(), to);
      MMO_LOGF(ctx.log.error, "NPC from %d to %d", s->pos(), to);
    }
    if (!jumpNpc(state.window.Map, s, to)) {
      MMO_LOGF(ctx.log.error, "NPC %d sent off the map to %d; ignored", s->count(), to);
    }
    n.clear_pos();  // the tile is settled; the merge must not move the record again
  }
  // The hp is read before the merge, so the combat view is cleared for the selected NPC only when
  // it was alive before this update.
  if (s->hp() > 0 && s->count() == state.combat().TargetCount()) state.combat().Clear();
  UpdateNpc(*s, n);
}

void NpcArrives(GameState& state, mmoproto::Npc& n) {
  Context& ctx = state.ctx;
  const int32_t c = n.count();
  if (!OnMap(n.pos())) {
    MMO_LOGF(ctx.log.error, "New NPC %d off the map at %d; left out", c, n.pos());
    return;
  }
  NpcPtr npc = TakeNpc(std::move(n));
  // A missing template is logged, and the NPC is still added to the combat list, the map and the
  // NPC map.
  if (!cache::LoadNpc(npc.get(), state.templates)) {
    MMO_LOGF(ctx.log.error, "NPC %d has no template at index %d", c, npc->pindex());
  }
  state.combat().AddNpc(npc);
  state.window.Map[static_cast<size_t>(npc->pos())].Npc = npc;
  state.npcs->map[c] = std::move(npc);
}

}  // namespace

// A username marks a join and a delete flag a departure; anything else is a partial update of a
// known player.
void HandleUser(GameState& state, mmoproto::User& u) {
  if (!u.username().empty()) {
    PlayerJoins(state, u);
  } else if (u.delete_()) {
    PlayerLeaves(state, u.count());
  } else {
    PlayerChanges(state, u);
  }
}

// An undeleted count that is not held is a new NPC; a held one is updated.
void HandleNpc(GameState& state, mmoproto::Npc& n) {
  if (n.delete_()) {
    NpcGoes(state, n.count());
  } else if (NpcPtr s = state.FindNpc(n.count())) {
    NpcChanges(state, s, n);
  } else {
    NpcArrives(state, n);
  }
}

void HandleMove(GameState& state, const mmoproto::Move& m) {
  Context& ctx = state.ctx;
  // A Move names either a player or an NPC; one that names neither changes nothing.
  if (m.count_case() == mmoproto::Move::kUcount) {
    UserPtr r = state.FindUser(m.ucount());
    if (r == nullptr) {
      MMO_LOGF(ctx.log.error, "Move of unknown player %d", m.ucount());
    } else if (!moveUser(state.window.Map, m.dir(), r)) {
      MMO_LOGF(ctx.log.error, "Move of player %d refused", m.ucount());
    }
  } else if (m.count_case() == mmoproto::Move::kNcount) {
    NpcPtr s = state.FindNpc(m.ncount());
    if (s == nullptr) {
      MMO_LOGF(ctx.log.error, "Move of unknown NPC %d", m.ncount());
    } else if (!moveNpc(state.window.Map, s, m.dir())) {
      MMO_LOGF(ctx.log.error, "NPC %d stepped off the map; ignored", m.ncount());
    }
  }
}

void HandleLoot(GameState& state, const mmoproto::Loot& l) {
  if (!OnMap(l.pos())) {
    MMO_LOGF(state.ctx.log.error, "Loot off the map at %d; ignored", l.pos());
    return;
  }
  tile& t = state.window.Map[static_cast<size_t>(l.pos())];
  // Each Loot message flips the flag, so the same position sent twice shows the loot and then
  // hides it.
  t.Loot = !t.Loot;
}

void HandleMsg(GameState& state, const mmoproto::Msg& g) {
  UserPtr r = state.FindUser(g.ucount());
  // A speaker we do not know is shown as "?".
  if (r == nullptr) MMO_LOGF(state.ctx.log.error, "Chat from unknown player %d", g.ucount());
  const std::u32string name = r != nullptr ? DecodeUtf8(r->fields.username()) : U"?";
  state.ctx.messageLog.addChatMsg(name, DecodeUtf8(g.msg()));
}

bool HandleLogout(GameState& state, const mmoproto::Logout& o) {
  // A refusal only writes to the message log, and the game goes on.
  if (o.ok()) return true;
  state.ctx.messageLog.addMsg("You must wait to logout.");
  return false;
}

}  // namespace mmo
