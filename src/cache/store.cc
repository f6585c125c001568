/*
 * Wraps one LevelDB database as a byte-keyed store of encoded protos. Open builds it, and every
 * typed Load and Save call goes through Get and Put, decoding or encoding around them. Reads treat
 * any non-OK status as absent; decoding and write failures go to the error logger.
 */
#include "cache/store.h"

#include <leveldb/db.h>
#include <leveldb/filter_policy.h>

#include "log/logger.h"

namespace mmo::cache {

namespace {

leveldb::Slice ToSlice(std::string_view bytes) { return leveldb::Slice(bytes.data(), bytes.size()); }

// Ids are raw bytes; logs show them in hex.
std::string HexId(std::string_view id) {
  std::string hex;
  // Each byte becomes two lower-case hex digits, so the bytes 0x0a 0xff log as "0aff".
  for (unsigned char c : id) hex += StringPrintf("%02x", c);
  return hex;
}

// LevelDB reports a directory held by another open store as an IO error
// about its LOCK file.
bool IsLockError(const leveldb::Status& s) {
  // Only the status text tells a held lock apart from other IO errors here.
  return s.IsIOError() && s.ToString().find("lock") != std::string::npos;
}

}  // namespace

Status Store::Open(const std::string& dir, const Logger& errors, std::unique_ptr<Store>* out) {
  // LevelDB does not take ownership of the filter policy, so the store keeps it and deletes it
  // itself, here when the open fails.
  const leveldb::FilterPolicy* filter_policy = leveldb::NewBloomFilterPolicy(10);
  leveldb::Options options;
  options.create_if_missing = true;
  options.filter_policy = filter_policy;
  leveldb::DB* db = nullptr;
  leveldb::Status s = leveldb::DB::Open(options, dir, &db);
  if (!s.ok()) {
    delete filter_policy;
    if (IsLockError(s)) {
      return Status::IOError("the cache directory " + dir + " is in use by another running client");
    }
    return Status::IOError("cannot open the cache directory " + dir + ": " + s.ToString());
  }
  out->reset(new Store(db, filter_policy, errors));
  return Status::OK();
}

Store::Store(leveldb::DB* db, const leveldb::FilterPolicy* filter_policy, const Logger& errors)
    : db_(db), filter_policy_(filter_policy), errors_(errors) {}

Store::~Store() {
  // The database uses the filter policy until it is gone, so it is deleted first.
  delete db_;
  delete filter_policy_;
}

bool Store::Get(std::string_view id, std::string* value) const {
  // Not-found and read errors alike give false, and neither is logged here.
  return db_->Get(leveldb::ReadOptions(), ToSlice(id), value).ok();
}

bool Store::Put(std::string_view id, const std::string& value) {
  leveldb::Status s = db_->Put(leveldb::WriteOptions(), ToSlice(id), value);
  if (!s.ok()) {
    errors_.Print(s.ToString());
    return false;
  }
  return true;
}

bool Store::SaveNpcParent(const mmoproto::NpcParent& parent) {
  return Put(parent.id(), parent.SerializeAsString());
}

bool Store::LoadNpcParent(std::string_view id, mmoproto::NpcParent* out) {
  std::string value;
  if (!Get(id, &value)) return false;
  if (!out->ParseFromString(value)) {
    errors_.Print("cannot decode the cached NpcParent " + HexId(id));
    return false;
  }
  return true;
}

bool Store::LoadItem(mmoproto::Item* item) {
  std::string value;
  if (!Get(item->id(), &value)) return false;
  const int32_t quantity = item->quantity();
  // Copy the id: parsing replaces the item, the id with it.
  const std::string id = item->id();
  // Parsing clears the item first, so the caller's quantity saved above is put back whether or not
  // decoding succeeds.
  bool decoded = item->ParseFromString(value);
  item->set_quantity(quantity);
  if (!decoded) {
    errors_.Print("cannot decode the cached Item " + HexId(id));
    return false;
  }
  return true;
}

bool Store::SaveItem(mmoproto::Item* item) {
  const int32_t quantity = item->quantity();
  // Zero is proto3's default and is not encoded, so the stored definition carries no quantity;
  // quantity 5 is stored as absent and restored to 5 before Put.
  item->set_quantity(0);
  std::string value = item->SerializeAsString();
  item->set_quantity(quantity);
  return Put(item->id(), value);
}

}  // namespace mmo::cache
