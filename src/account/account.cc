/*
 * Turns typed credentials into the fields of an Auth message. A login derives the key pair,
 * compresses its public point, stretches that with the challenge into a 32-byte PBKDF2-HMAC-SHA-1
 * digest and signs the digest. A registration sends the compressed key plus two values stretched
 * from a key that is derived from the registration pass. A failed stretch shows up here as an
 * empty string, which the builders turn into IOError.
 */
#include "account/account.h"

#include "account/key_pair.h"
#include "account/pbkdf2.h"
#include "account/secret_bytes.h"
#include "account/signature.h"

namespace mmo::account {

namespace {

constexpr int kDigestIterations = 1000;
constexpr int kPassKeyIterations = 1000;
constexpr int kRegPassIdIterations = 200;
constexpr int kRegPassProofIterations = 1000;
constexpr size_t kPassKeySize = 32;
constexpr size_t kRegPassIdSize = 12;
constexpr size_t kRegPassProofSize = 16;

// Views the challenge's raw bytes as text so they can serve as the PBKDF2 salt; nothing is copied,
// so the view lives only as long as `challenge`.
std::string_view AsText(const Challenge& challenge) {
  return {reinterpret_cast<const char*>(challenge.data()), challenge.size()};
}

// PBKDF2-HMAC-SHA-1 of `size` bytes; empty when OpenSSL fails.
std::string Sha1Stretch(std::string_view password, std::string_view salt, int iterations,
                        size_t size) {
  std::string out(size, '\0');
  if (!Pbkdf2HmacSha1(password, salt, iterations,
                      {reinterpret_cast<uint8_t*>(out.data()), out.size()})) {
    // Returning an empty string rather than the zeroed buffer lets callers detect failure by
    // emptiness; every size passed here is a nonzero constant, so a success is never empty.
    return {};
  }
  return out;
}

}  // namespace

std::string LoginDigest(std::string_view compressed_public_key, const Challenge& challenge) {
  return Sha1Stretch(compressed_public_key, AsText(challenge), kDigestIterations, kDigestSize);
}

RegPassValues RegistrationValues(std::string_view pass, std::string_view user) {
  SecretBytes pass_key(kPassKeySize);
  // The pass key is stretched with an empty salt, so it depends on the pass alone; on failure both
  // values come back empty.
  if (!Pbkdf2HmacSha1(pass, "", kPassKeyIterations, pass_key.span())) return {};
  // Both values are keyed by the same pass key: the id is salted with the pass itself (200 rounds,
  // 12 bytes), the proof with the user name (1000 rounds, 16 bytes); the braced order follows the
  // struct, id first.
  return {Sha1Stretch(pass_key.view(), pass, kRegPassIdIterations, kRegPassIdSize),
          Sha1Stretch(pass_key.view(), user, kRegPassProofIterations, kRegPassProofSize)};
}

Status CompressedPublicKey(std::string_view user, std::string_view pass, std::string* out) {
  KeyPair key;
  Status s = DeriveKeyPair(user, pass, &key);
  // `*out` is written only on success, and the private scalar is wiped when `key` goes out of
  // scope.
  if (s.ok()) *out = CompressPublicPoint(key.public_point);
  return s;
}

Status BuildLoginAuth(std::string_view user, std::string_view pass, const Challenge& challenge,
                      mmoproto::Auth* out) {
  KeyPair key;
  Status s = DeriveKeyPair(user, pass, &key);
  if (!s.ok()) return s;
  std::string digest = LoginDigest(CompressPublicPoint(key.public_point), challenge);
  if (digest.empty()) return Status::IOError("PBKDF2-HMAC-SHA-1 failed");
  std::string proof;
  s = SignDigest(key, digest, &proof);
  if (!s.ok()) return s;
  // Cleared only after every step that can fail, so an error return leaves `out` as the caller
  // passed it.
  out->Clear();
  out->set_user(std::string(user));
  out->set_proof(std::move(proof));
  return Status::OK();
}

Status BuildRegisterAuth(std::string_view user, std::string_view pass, std::string_view reg_pass,
                         mmoproto::Auth* out) {
  std::string public_key;
  Status s = CompressedPublicKey(user, pass, &public_key);
  if (!s.ok()) return s;
  RegPassValues values = RegistrationValues(reg_pass, user);
  // Either value being empty means its stretch failed.
  if (values.reg_pass_id.empty() || values.reg_pass_proof.empty()) {
    return Status::IOError("PBKDF2-HMAC-SHA-1 failed");
  }
  out->Clear();
  out->set_user(std::string(user));
  out->set_public_key(std::move(public_key));
  out->set_reg_pass_id(std::move(values.reg_pass_id));
  out->set_reg_pass_proof(std::move(values.reg_pass_proof));
  return Status::OK();
}

}  // namespace mmo::account
