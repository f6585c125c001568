// Drawing cost of the message log against the floor of writing cells.
// Both report items/s in cells, so the log's rate compares directly with
// the floor's: the log should stay within 2x the floor per cell it covers.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "client/message_log.h"
#include "ui/memory_screen.h"

namespace mmo {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 60;

// The floor: every cell of the buffer stored once by a plain loop.
void BM_CellFloor(benchmark::State& state) {
  ui::MemoryScreen screen(kWidth, kHeight);
  uint32_t ch = 'a';
  for (auto _ : state) {
    ui::Cell* cells = screen.Cells();
    for (size_t i = 0; i < screen.CellCount(); ++i) cells[i] = ui::Cell{ch, 0, 0};
    benchmark::DoNotOptimize(cells);
    benchmark::ClobberMemory();
    ch = ch == 'z' ? 'a' : ch + 1;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(screen.CellCount()));
}
BENCHMARK(BM_CellFloor);

// A full log of 128 lines drawn on 200x60: 13 rows of a blank and the
// 169 characters of a line.
void BM_DrawLog(benchmark::State& state) {
  ui::MemoryScreen screen(kWidth, kHeight);
  MessageLog log(screen);
  for (size_t i = 0; i < MessageLog::kMaxLines; ++i) {
    log.addMsgf("[%03zu] %s", i, std::string(150, static_cast<char>('a' + i % 26)).c_str());
  }
  const int64_t rows = std::max(kHeight - 96, kHeight / 5 + 1);
  const int64_t covered = rows * (1 + kWidth - 31);
  for (auto _ : state) {
    log.drawMsgs();
    benchmark::DoNotOptimize(screen.Cells());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * covered);
  state.counters["cells"] = static_cast<double>(covered);
}
BENCHMARK(BM_DrawLog);

}  // namespace
}  // namespace mmo
