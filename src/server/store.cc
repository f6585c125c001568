/*
 * Wraps one LevelDB database whose keys are the user name prefixed with account/ or character/, so
 * each name has at most one account key and one character record. Characters are stored as
 * serialized mmoproto::User messages from ToWire and read back through TakeUser. FromLevelDb maps
 * LevelDB statuses onto the project's Status kinds.
 */
#include "server/store.h"

#include <leveldb/filter_policy.h>
#include <leveldb/write_batch.h>

namespace mmo::server {

namespace {

std::string AccountKey(std::string_view name) { return "account/" + std::string(name); }
std::string CharacterKey(std::string_view name) { return "character/" + std::string(name); }

// NotFound and Corruption keep their kind, so callers can tell a missing name from damage; any
// other failure becomes IOError.
Status FromLevelDb(const leveldb::Status& s) {
  if (s.ok()) return Status::OK();
  if (s.IsNotFound()) return Status::NotFound(s.ToString());
  if (s.IsCorruption()) return Status::Corruption(s.ToString());
  return Status::IOError(s.ToString());
}

std::string Encode(const User& character) {
  mmoproto::User wire = ToWire(character);
  return wire.SerializeAsString();
}

}  // namespace

Status Store::Open(const std::string& dir, std::unique_ptr<Store>* out) {
  leveldb::Options options;
  options.create_if_missing = true;
  // LevelDB keeps the policy pointer; the policy lives as long as the process.
  static const leveldb::FilterPolicy* const kBloom = leveldb::NewBloomFilterPolicy(10);
  options.filter_policy = kBloom;
  leveldb::DB* db = nullptr;
  Status s = FromLevelDb(leveldb::DB::Open(options, dir, &db));
  if (!s.ok()) return s;
  // The constructor is private, so Open is the only way to obtain a Store.
  out->reset(new Store(std::unique_ptr<leveldb::DB>(db)));
  return Status::OK();
}

Status Store::GetAccountKey(std::string_view name, std::string* key) {
  return FromLevelDb(db_->Get(leveldb::ReadOptions(), AccountKey(name), key));
}

// The account key and the first character go into one synced batch: either both are written or
// neither, and the write reaches disk before this returns.
Status Store::CreateAccount(std::string_view name, std::string_view key, const User& character) {
  leveldb::WriteBatch batch;
  batch.Put(AccountKey(name), leveldb::Slice(key.data(), key.size()));
  batch.Put(CharacterKey(name), Encode(character));
  leveldb::WriteOptions sync;
  sync.sync = true;
  return FromLevelDb(db_->Write(sync, &batch));
}

Status Store::LoadCharacter(std::string_view name, UserPtr* out) {
  std::string value;
  Status s = FromLevelDb(db_->Get(leveldb::ReadOptions(), CharacterKey(name), &value));
  if (!s.ok()) return s;
  mmoproto::User wire;
  // A record that exists but does not parse is reported as Corruption, not NotFound.
  if (!wire.ParseFromString(value)) {
    return Status::Corruption("undecodable character " + std::string(name));
  }
  *out = TakeUser(std::move(wire));
  return Status::OK();
}

Status Store::SaveCharacter(std::string_view name, const User& character) {
  // Uses default write options, without sync.
  return FromLevelDb(db_->Put(leveldb::WriteOptions(), CharacterKey(name), Encode(character)));
}

}  // namespace mmo::server
