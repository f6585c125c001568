// Account keys: everything that turns typed credentials into the values of
// an Auth message. No password or private key ever leaves this module, and
// every secret buffer is wiped (OPENSSL_cleanse) once used.
//
// The key pair is derived from the user name and the password: a chain of
// PBKDF2-HMAC-SHA-256 outputs (HashGenerator) gives the private scalar on
// secp256k1; the public point is compressed with a minimal-length X. A
// login proves the key with an ECDSA signature over a digest of the
// compressed key salted with the server's challenge; a registration carries
// two values derived from the registration pass.

#ifndef MMO_ACCOUNT_ACCOUNT_H_
#define MMO_ACCOUNT_ACCOUNT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "mmoproto.pb.h"
#include "util/status.h"

namespace mmo::account {

inline constexpr size_t kChallengeSize = 8;
using Challenge = std::array<uint8_t, kChallengeSize>;

// The registration pass values sent with a registration.
struct RegPassValues {
  std::string reg_pass_id;     // 12 bytes
  std::string reg_pass_proof;  // 16 bytes
};

// The login digest: PBKDF2-HMAC-SHA-1 of the compressed public key, salted
// with the 8-byte challenge, 1000 iterations, 32 bytes.
std::string LoginDigest(std::string_view compressed_public_key, const Challenge& challenge);

// reg_pass_id and reg_pass_proof for `pass` and `user` (both UTF-8 as typed).
RegPassValues RegistrationValues(std::string_view pass, std::string_view user);

// The compressed public key of the account (prefix byte, minimal-length X).
Status CompressedPublicKey(std::string_view user, std::string_view pass, std::string* out);

// The complete Auth of a login: user and the 64-byte proof over the digest
// built from `challenge`. A failing signature is returned as an error.
Status BuildLoginAuth(std::string_view user, std::string_view pass, const Challenge& challenge,
                      mmoproto::Auth* out);

// The complete Auth of a registration: user, public_key, reg_pass_id and
// reg_pass_proof.
Status BuildRegisterAuth(std::string_view user, std::string_view pass, std::string_view reg_pass,
                         mmoproto::Auth* out);

}  // namespace mmo::account

#endif  // MMO_ACCOUNT_ACCOUNT_H_
