/*
 * Admits a client either by registration or by login, using the store. Register checks the name,
 * then the two registration-pass values derived from the configured pass and the name, then the
 * public key. It then refuses names already taken and stores a new account with a fresh character.
 * Login checks the name, fetches the registered key, verifies the signed proof over a digest
 * salted with the connection's challenge, and then loads the character.
 */
#include "server/gate.h"

#include <openssl/crypto.h>

#include "account/verify.h"
#include "server/updates.h"

namespace mmo::server {

namespace {

constexpr size_t kMaxNameBytes = 32;

bool SameSecret(std::string_view a, std::string_view b) {
  // The length is compared first and CRYPTO_memcmp takes the same time wherever the bytes differ,
  // so the time taken can reveal only whether the lengths match.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

Gate::Gate(Store* store, const Catalogue* catalogue, std::string registration_pass,
           int32_t start_tile)
    : store_(store),
      catalogue_(catalogue),
      registration_pass_(std::move(registration_pass)),
      start_tile_(start_tile) {}

bool Gate::IsRegistration(const mmoproto::Auth& auth) {
  // A non-empty value in any one of the three registration fields makes this a registration, so a
  // login must leave all three empty.
  return !auth.public_key().empty() || !auth.reg_pass_id().empty() ||
         !auth.reg_pass_proof().empty();
}

bool Gate::ValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  for (char c : name) {
    unsigned char byte = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above pass, so multi-byte UTF-8 names are accepted; the 32-byte limit
    // counts bytes, not characters.
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

Status Gate::Register(const mmoproto::Auth& auth, UserPtr* character) {
  const std::string& name = auth.user();
  if (!ValidName(name)) return Status::InvalidArgument("malformed user name");
  account::RegPassValues expected = account::RegistrationValues(registration_pass_, name);
  // Both values are checked whatever the first gives, so the time taken
  // tells nothing about which one was wrong.
  bool id_ok = SameSecret(auth.reg_pass_id(), expected.reg_pass_id);
  bool proof_ok = SameSecret(auth.reg_pass_proof(), expected.reg_pass_proof);
  if (!id_ok || !proof_ok) return Status::InvalidArgument("wrong registration pass");
  if (!account::IsValidCompressedKey(auth.public_key())) {
    return Status::InvalidArgument("invalid public key");
  }
  std::string existing;
  Status s = store_->GetAccountKey(name, &existing);
  // A stored key means the name exists; any error other than NotFound is returned instead of being
  // taken as a free name.
  if (s.ok()) return Status::InvalidArgument("user name taken");
  if (s.code() != Status::kNotFound) return s;
  UserPtr fresh = NewCharacter(*catalogue_, name, start_tile_);
  s = store_->CreateAccount(name, auth.public_key(), *fresh);
  if (!s.ok()) return s;
  *character = std::move(fresh);
  return Status::OK();
}

Status Gate::Login(const mmoproto::Auth& auth, const account::Challenge& challenge,
                   UserPtr* character) {
  const std::string& name = auth.user();
  if (!ValidName(name)) return Status::InvalidArgument("malformed user name");
  std::string key;
  Status s = store_->GetAccountKey(name, &key);
  if (s.code() == Status::kNotFound) return Status::InvalidArgument("no such account");
  if (!s.ok()) return s;
  std::string digest = account::LoginDigest(key, challenge);
  if (!account::VerifyLoginProof(key, digest, auth.proof())) {
    return Status::InvalidArgument("proof does not verify");
  }
  s = store_->LoadCharacter(name, character);
  // An account that verifies but has no stored character gets a new one on the start tile; this
  // function does not write that character to the store.
  if (s.code() == Status::kNotFound) {
    *character = NewCharacter(*catalogue_, name, start_tile_);
    return Status::OK();
  }
  return s;
}

}  // namespace mmo::server
