// The definition cache: NPC templates and item definitions kept on disk in
// a LevelDB directory, keyed by their `id` bytes, valued by their proto3
// encoding (items with quantity 0). Opened once at start-up, before the
// terminal; used only by the main thread.

#ifndef MMO_CACHE_STORE_H_
#define MMO_CACHE_STORE_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "log/logger.h"
#include "mmoproto.pb.h"
#include "protocol/records.h"
#include "util/status.h"

namespace leveldb {
class DB;
class FilterPolicy;
}

namespace mmo::cache {

// The store directory for a program started as `argv0`: the absolute form
// of its directory part, with "/db" appended.
Status StoreDirFor(std::string_view argv0, std::string* dir);

class Store {
 public:
  // Opens (creating if missing) the store in `dir` with a 10-bit Bloom
  // filter. A directory locked by another running client gives an error
  // that says so. `errors` receives decoding and write errors.
  // REQUIRES: `errors` outlives the store.
  static Status Open(const std::string& dir, const Logger& errors, std::unique_ptr<Store>* out);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Each operation below reports failure by its result; decoding and write
  // failures are also logged, absent ids are not.
  bool SaveNpcParent(const mmoproto::NpcParent& parent);
  // True when found and decoded; on a decoding error `*out` holds what was
  // decoded and the result is false; an absent id leaves `*out` unchanged.
  bool LoadNpcParent(std::string_view id, mmoproto::NpcParent* out);
  // Completes `item` from its stored definition, keeping its quantity.
  bool LoadItem(mmoproto::Item* item);
  // Stores `item`'s definition without its quantity; `item` is unchanged.
  bool SaveItem(mmoproto::Item* item);

 private:
  Store(leveldb::DB* db, const leveldb::FilterPolicy* filter_policy, const Logger& errors);
  // Reads the value under `id`; false when absent or unreadable.
  bool Get(std::string_view id, std::string* value) const;
  // Writes `value` under `id`; a failure goes to `errors_`.
  bool Put(std::string_view id, const std::string& value);

  leveldb::DB* db_;
  const leveldb::FilterPolicy* filter_policy_;  // used by db_; deleted after it
  const Logger& errors_;
};

// Fills `npc` from its template at `pindex`: name, rune and the five
// attributes from the template; lvl, max_hp, pow and def from the
// template only where the NPC's own are 0. An out-of-range pindex or a
// null template leaves the NPC as it is and returns false.
bool LoadNpc(mmoproto::Npc* npc, const std::vector<NpcParentPtr>& templates);

}  // namespace mmo::cache

#endif  // MMO_CACHE_STORE_H_
