// The login proof: an ECDSA signature on secp256k1 over a 32-byte digest,
// written as r then s, each unsigned big-endian and left-padded with zero
// bytes to 32 bytes.
//
// The digest's 32 bytes are signed as they are (read as one 256-bit
// integer, no hashing). Every signature takes a fresh nonce from OpenSSL's
// secure random source, so two proofs of the same digest differ; s is kept
// as computed, in either half of the order.

#ifndef MMO_ACCOUNT_SIGNATURE_H_
#define MMO_ACCOUNT_SIGNATURE_H_

#include <openssl/bn.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "account/key_pair.h"
#include "util/status.h"

namespace mmo::account {

inline constexpr size_t kDigestSize = 32;
inline constexpr size_t kProofHalfSize = 32;
inline constexpr size_t kProofSize = 2 * kProofHalfSize;

// Signs `digest` with `key`'s private scalar and stores the 64-byte proof in
// `*proof`. Fails when OpenSSL does (its random source failed).
// REQUIRES: digest.size() == kDigestSize.
Status SignDigest(const KeyPair& key, std::string_view digest, std::string* proof);

// Writes the 64-byte proof of the signature (r, s) into `*proof`. Fails
// when r or s is negative or does not fit in 32 bytes.
Status EncodeProof(const BIGNUM* r, const BIGNUM* s, std::string* proof);

}  // namespace mmo::account

#endif  // MMO_ACCOUNT_SIGNATURE_H_
