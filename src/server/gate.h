// Who may enter the world. A registration is let in when its
// reg_pass_id and reg_pass_proof are the values of the configured
// registration pass for that user name (compared in constant time), the
// name is free and well-formed and the public key is a valid compressed
// secp256k1 key. A login is let in when its proof is a signature, by the
// key registered for the name, of the login digest salted with this
// connection's challenge. The server never sees a password.

#ifndef MMO_SERVER_GATE_H_
#define MMO_SERVER_GATE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "account/account.h"
#include "mmoproto.pb.h"
#include "protocol/records.h"
#include "server/catalogue.h"
#include "server/store.h"
#include "util/status.h"

namespace mmo::server {

class Gate {
 public:
  // REQUIRES: `store` and `catalogue` outlive the gate.
  Gate(Store* store, const Catalogue* catalogue, std::string registration_pass,
       int32_t start_tile);

  // Whether `auth` asks for a registration rather than a login.
  static bool IsRegistration(const mmoproto::Auth& auth);

  // A user name is 1 to 32 bytes without control characters.
  static bool ValidName(std::string_view name);

  // Creates the account and its first character, stored before return.
  // Errors name the reason for the refusal.
  Status Register(const mmoproto::Auth& auth, UserPtr* character);

  // Checks the login and loads the character (a new one when the account
  // has none). Errors name the reason for the refusal.
  Status Login(const mmoproto::Auth& auth, const account::Challenge& challenge,
               UserPtr* character);

 private:
  Store* store_;
  const Catalogue* catalogue_;
  std::string registration_pass_;
  int32_t start_tile_;
};

}  // namespace mmo::server

#endif  // MMO_SERVER_GATE_H_
