// Drawing the status bar with the inventory tab open on a full inventory.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "client/context.h"
#include "client/status/inv_view.h"
#include "client/status/status_bar.h"
#include "ui/memory_screen.h"

namespace mmo {
namespace {

// Sets up a 200x60 in-memory screen, a level 12 player holding 75 generated items and targeting
// count 7, and an NPC map. It then times one full status bar draw per iteration.
void BM_DrawStatusBar(benchmark::State& state) {
  constexpr int kWidth = 200;
  constexpr int kHeight = 60;
  ManualClock clock;
  ui::MemoryScreen screen(kWidth, kHeight);
  Loggers loggers = Loggers::ForFile(nullptr);
  Context ctx(clock, screen, loggers, nullptr, "localhost", 6845);

  User& player = *ctx.player;
  player.fields.set_lvl(12);
  player.fields.set_hp(80);
  player.fields.set_max_hp(95);
  player.fields.set_target(7);
  for (int m : {12, 345, 6, 0}) player.fields.add_money(m);
  for (int i = 0; i < 75; ++i) {
    auto item = std::make_shared<mmoproto::Item>();
    item->set_id("item-" + std::to_string(i));
    item->set_name("Item number " + std::to_string(i) + " of the bag");
    item->set_rarity(i % 5);
    item->set_level(i);
    item->set_req_level(i % 20);
    item->set_pow(i % 7);
    item->set_def(i % 3);
    item->set_str(i % 4 - 2);
    item->set_agi(i % 5 - 2);
    item->set_if_(i % 2);
    player.inv.push_back(std::move(item));
  }
  auto npcs = std::make_shared<NpcMapHolder>();
  auto rat = std::make_shared<mmoproto::Npc>();
  // Count 7 matches the player's target set above.
  rat->set_count(7);
  rat->set_name("Giant rat");
  rat->set_rarity(2);
  rat->set_lvl(9);
  rat->set_hp(30);
  rat->set_max_hp(40);
  npcs->map[7] = rat;

  std::unique_ptr<statusBar> bar = NewStatusBar(ctx, kWidth, npcs);
  // Opens the inventory tab. The cast on the next line assumes that tab's content is an invView;
  // setting its Index to 40 moves the selection away from the first item of the 75.
  bar->tv.I = statusBar::kInvTab;
  static_cast<invView&>(*bar->tv.Tabs[statusBar::kInvTab].Content).Index = 40;
  for (auto _ : state) {
    bar->Draw(kWidth, true);
    // Keeps the draw's writes to the cells from being optimised away.
    benchmark::DoNotOptimize(screen.Cells());
  }
}
BENCHMARK(BM_DrawStatusBar);

}  // namespace
}  // namespace mmo
