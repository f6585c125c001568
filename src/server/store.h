// The server's persistent state in one LevelDB database under the data
// directory: accounts (user name -> compressed public key) and characters
// (user name -> the wire encoding of the player's full User record).
//
// Account creation is written synchronously, character saves are not: a
// save survives a crash of the server process, and the last few seconds
// of saves may be lost only when the machine itself goes down.
// Not thread-safe; the event loop is its only user.

#ifndef MMO_SERVER_STORE_H_
#define MMO_SERVER_STORE_H_

#include <leveldb/db.h>

#include <memory>
#include <string>
#include <string_view>

#include "protocol/records.h"
#include "util/status.h"

namespace mmo::server {

class Store {
 public:
  // Opens (creating when missing) the database in `dir`.
  static Status Open(const std::string& dir, std::unique_ptr<Store>* out);

  // The public key registered for `name`; NotFound when there is none.
  Status GetAccountKey(std::string_view name, std::string* key);

  // Records the account and its first character in one write.
  // REQUIRES: no account `name` exists.
  Status CreateAccount(std::string_view name, std::string_view key, const User& character);

  // The character saved under `name`; NotFound when there is none.
  Status LoadCharacter(std::string_view name, UserPtr* out);

  Status SaveCharacter(std::string_view name, const User& character);

 private:
  explicit Store(std::unique_ptr<leveldb::DB> db) : db_(std::move(db)) {}

  std::unique_ptr<leveldb::DB> db_;
};

}  // namespace mmo::server

#endif  // MMO_SERVER_STORE_H_
