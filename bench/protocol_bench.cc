// Framing cost against protobuf's own parse of the same body.

#include <benchmark/benchmark.h>

#include <string>

#include "protocol/buffered_io.h"
#include "protocol/framing.h"

namespace mmo {
namespace {

// A Location of 2000 NPCs and 200 players.
mmoproto::Location BigLocation() {
  // Users 1..200 and NPCs 1..2000 get positions from index multiples modulo 15200. There are eight
  // parent ids, chosen by pindex i % 8, and 150 loot positions, all fixed so that every run
  // handles the same bytes.
  mmoproto::Location loc;
  for (int i = 1; i <= 200; ++i) {
    mmoproto::User& u = (*loc.mutable_users())[i];
    u.set_count(i);
    u.set_pos(i * 37 % 15200);
    u.set_username("player" + std::to_string(i));
    u.set_rune('@');
    u.set_hp(40);
    u.set_max_hp(50);
    u.set_lvl(7);
  }
  for (int i = 0; i < 8; ++i) loc.add_parent_ids("npc-template-" + std::to_string(i));
  for (int i = 1; i <= 2000; ++i) {
    mmoproto::Npc& n = (*loc.mutable_npcs())[i];
    n.set_count(i);
    n.set_pindex(i % 8);
    n.set_pos(i * 7 % 15200);
    n.set_hp(20);
    n.set_rarity(i % 4);
  }
  for (int i = 0; i < 150; ++i) loc.add_loot_pos(i * 101 % 15200);
  return loc;
}

// Frames the location once; each iteration reads it back through a fresh MemorySource and
// BufferedReader, so setting up the reader is part of the timed cost.
void BM_ReadMessageLocation(benchmark::State& state) {
  std::string frame;
  if (!BuildMessage(BigLocation(), &frame).ok()) state.SkipWithError("BuildMessage failed");
  for (auto _ : state) {
    MemorySource source(frame);
    BufferedReader reader(&source);
    MessagePtr msg;
    Status s = ReadMessage(reader, &msg);
    if (!s.ok()) state.SkipWithError(s.ToString().c_str());
    benchmark::DoNotOptimize(msg);
  }
  // Counts the whole frame as processed, against BM_ParseLocation's count of only the serialized
  // body.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_ReadMessageLocation);

// The baseline: protobuf parsing the same serialized Location with no framing, into a fresh
// message each iteration, like the fresh read above.
void BM_ParseLocation(benchmark::State& state) {
  std::string body = BigLocation().SerializeAsString();
  for (auto _ : state) {
    mmoproto::Location loc;
    if (!loc.ParseFromString(body)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(loc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ParseLocation);

}  // namespace
}  // namespace mmo
