// The game screen's costs: loading a crowded location, redrawing the whole
// screen, and one pass of the game loop that handles an NPC's step.
//
// BM_DrawGameScreen reports items/s in cells of the 200x60 screen, like
// BM_CellFloor in ui_bench.cc: the game screen should stay within 3x the
// floor. BM_LoopPass should stay below 30 us, so that a burst of server
// messages (one per pass) is worked off at 30 000 or more a second.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "cache/store.h"
#include "client/context.h"
#include "client/game/game_screen.h"
#include "client/game/game_state.h"
#include "client/game/location.h"
#include "client/map_geometry.h"
#include "ui/memory_screen.h"
#include "util/clock.h"

namespace mmo {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 60;
constexpr int kNpcs = 2000;
constexpr int kPlayers = 200;
constexpr int kLootTiles = 150;
constexpr int kTemplates = 20;

// A crowded location: NPCs, players (the first one is the player) and
// loot spread over the map by a fixed pseudo-random sequence.
mmoproto::Location CrowdedLocation() {
  uint32_t seed = 12345;
  auto next_pos = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 8) % kMapTiles);
  };
  mmoproto::Location loc;
  for (int t = 0; t < kTemplates; ++t) loc.add_parent_ids("template-" + std::to_string(t));
  for (int32_t c = 1; c <= kNpcs; ++c) {
    mmoproto::Npc& npc = (*loc.mutable_npcs())[c];
    npc.set_pos(next_pos());
    npc.set_pindex(c % kTemplates);
    npc.set_hp(20);
    npc.set_rarity(c % 4);
  }
  for (int32_t c = 1; c <= kPlayers; ++c) {
    mmoproto::User& user = (*loc.mutable_users())[c];
    user.set_username(c == 1 ? "me" : "player-" + std::to_string(c));
    user.set_pos(c == 1 ? 47 * kMapColumns + 80 : next_pos());
    user.set_rune('A' + c % 26);
    user.set_count(c);
  }
  for (int i = 0; i < kLootTiles; ++i) loc.add_loot_pos(next_pos());
  return loc;
}

// A client on a 200x60 in-memory screen, with the templates of
// CrowdedLocation() in its definition cache and no connection.
class Game {
 public:
  Game() : screen_(kWidth, kHeight), loggers_(Loggers::ForFile(nullptr)) {
    dir_ = "/tmp/mmo-game-bench-XXXXXX";
    if (mkdtemp(dir_.data()) == nullptr) {
      error_ = "mkdtemp failed";
      return;
    }
    Status s = cache::Store::Open(dir_ + "/db", loggers_.error, &store_);
    if (!s.ok()) {
      error_ = s.ToString();
      return;
    }
    for (int t = 0; t < kTemplates; ++t) {
      mmoproto::NpcParent parent;
      parent.set_id("template-" + std::to_string(t));
      parent.set_name("Creature " + std::to_string(t));
      parent.set_rune('a' + t);
      parent.set_lvl(t + 1);
      parent.set_max_hp(20);
      store_->SaveNpcParent(parent);
    }
    ctx_ = std::make_unique<Context>(clock_, screen_, loggers_, store_.get(), "127.0.0.1", 0);
    mmoproto::User& p = ctx_->player->fields;
    p.set_username("me");
    p.set_count(1);
    p.set_agi(10);
    p.set_dex(10);
    ctx_->lastPing = ctx_->Now();
    state_ = std::make_unique<GameState>(*ctx_);
  }
  ~Game() {
    state_.reset();
    ctx_.reset();
    store_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Empty when the set-up worked.
  const std::string& error() const { return error_; }
  Context& ctx() { return *ctx_; }
  GameState& state() { return *state_; }

  // Loads CrowdedLocation() as the game loop does for a Location.
  void Load() {
    mmoproto::Location loc = CrowdedLocation();
    HandleLocation(*state_, loc);
  }

  // Fills the message log and targets an NPC, so every part of the
  // screen has something to show.
  void Populate() {
    for (size_t i = 0; i < MessageLog::kMaxLines; ++i) {
      ctx_->messageLog.addMsgf("[%03zu] You hit the Creature for %zu points of damage.", i, i);
    }
    ctx_->player->fields.set_target(state_->combat().TargetCount());
  }

 private:
  ManualClock clock_;
  ui::MemoryScreen screen_;
  Loggers loggers_;
  std::string dir_;
  std::string error_;
  std::unique_ptr<cache::Store> store_;
  std::unique_ptr<Context> ctx_;
  std::unique_ptr<GameState> state_;
};

void BM_LoadLocation(benchmark::State& state) {
  Game game;
  if (!game.error().empty()) {
    state.SkipWithError(game.error().c_str());
    return;
  }
  const mmoproto::Location crowded = CrowdedLocation();
  mmoproto::Location loc;
  LoadedLocation loaded;
  for (auto _ : state) {
    state.PauseTiming();
    loc = crowded;
    loaded = LoadedLocation();
    game.state().window.Map = FreshMap();
    state.ResumeTiming();
    loaded = loadLocation(game.state(), loc);
    benchmark::DoNotOptimize(loaded.npcs.size());
  }
  state.counters["npcs"] = kNpcs;
  state.counters["players"] = kPlayers;
}
BENCHMARK(BM_LoadLocation)->Unit(benchmark::kMicrosecond);

// Loads the crowded location into `game` and fills it; false (and the
// benchmark skipped) when the game could not be set up.
bool LoadedAndPopulated(Game& game, benchmark::State& state) {
  if (!game.error().empty()) {
    state.SkipWithError(game.error().c_str());
    return false;
  }
  game.Load();
  game.Populate();
  return true;
}

// Every widget drawn (the map focused) and the log, as one pass redraws
// them before presenting.
void BM_DrawGameScreen(benchmark::State& state) {
  Game game;
  if (!LoadedAndPopulated(game, state)) return;
  GameState& s = game.state();
  for (auto _ : state) {
    for (size_t i = 0; i < s.widgets.size(); ++i) {
      s.widgets[i]->Draw(kWidth, static_cast<int>(i) == s.focus);
    }
    game.ctx().messageLog.drawMsgs();
    benchmark::DoNotOptimize(game.ctx().screen.Cells());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_DrawGameScreen);

// One pass of the game loop: an NPC's Move taken from the inbox and
// handled, then the whole screen redrawn and presented.
void BM_LoopPass(benchmark::State& state) {
  Game game;
  if (!LoadedAndPopulated(game, state)) return;
  GameState& s = game.state();
  const int32_t walker = s.combat().TargetCount();
  int32_t dir = 1;
  for (auto _ : state) {
    auto move = std::make_unique<mmoproto::Move>();
    move->set_ncount(walker);
    move->set_dir(dir);
    dir = 4 - dir;  // right, then left again
    game.ctx().inbox.Push(std::move(move));
    if (!LoopPass(s)) {
      state.SkipWithError("the loop ended");
      return;
    }
  }
}
BENCHMARK(BM_LoopPass)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mmo
