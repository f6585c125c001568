// The cost of completing an item from the definition cache when its
// definition is stored (the common case once the cache is warm).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "cache/store.h"

namespace mmo::cache {
namespace {

void BM_LoadItemCached(benchmark::State& state) {
  std::string dir = "/tmp/mmo-cache-bench-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  Logger errors(nullptr, "", 0);
  std::unique_ptr<Store> store;
  Status s = Store::Open(dir + "/db", errors, &store);
  if (!s.ok()) {
    state.SkipWithError(s.ToString().c_str());
    std::filesystem::remove_all(dir);
    return;
  }
  mmoproto::Item definition;
  definition.set_id("item-0123456789abcdef");
  definition.set_name("Short sword of the bench");
  definition.set_rarity(2);
  definition.set_pow(12);
  definition.set_def(3);
  definition.set_slot(mmoproto::Item::PRIMARY);
  definition.set_type(mmoproto::Item::SHORTSWORD);
  definition.set_req_level(5);
  store->SaveItem(&definition);

  mmoproto::Item item;
  for (auto _ : state) {
    item.Clear();
    item.set_id(definition.id());
    item.set_quantity(2);
    benchmark::DoNotOptimize(store->LoadItem(&item));
  }
  store.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadItemCached);

}  // namespace
}  // namespace mmo::cache
