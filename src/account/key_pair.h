// The account key pair on secp256k1 and the compression of its public point.
//
// The private scalar is drawn from a HashGenerator: 32 bytes k are read,
// k[1] is XORed with 0x42 (the mask for the order's 256 bits leaves k[0]
// as it is), and a k that is not in [1, n - 1] is drawn again from the
// generator's next output. The generator chains from its own output, not
// from the XORed k. The public point is Q = d·G in affine coordinates.

#ifndef MMO_ACCOUNT_KEY_PAIR_H_
#define MMO_ACCOUNT_KEY_PAIR_H_

#include <openssl/crypto.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "account/hash_generator.h"
#include "util/status.h"

namespace mmo::account {

inline constexpr size_t kScalarSize = 32;
inline constexpr size_t kCoordinateSize = 32;
using Scalar = std::array<uint8_t, kScalarSize>;  // unsigned big-endian

// The public point, affine, each coordinate unsigned big-endian.
struct PublicPoint {
  std::array<uint8_t, kCoordinateSize> x{};
  std::array<uint8_t, kCoordinateSize> y{};
};

// The private scalar d and its public point Q. The scalar is wiped when the
// pair is destroyed; the pair is therefore not copyable.
struct KeyPair {
  KeyPair() = default;
  KeyPair(const KeyPair&) = delete;
  KeyPair& operator=(const KeyPair&) = delete;
  ~KeyPair() { OPENSSL_cleanse(private_key.data(), private_key.size()); }

  Scalar private_key{};
  PublicPoint public_point;
};

// The account key pair of `user` and `pass` (UTF-8 as typed). Fails only
// when OpenSSL does.
Status DeriveKeyPair(std::string_view user, std::string_view pass, KeyPair* out);

// The key pair drawn from `source`, which may be read more than once.
Status DeriveKeyPairFrom(HashGenerator* source, KeyPair* out);

// Q = d·G for the scalar `d`. Fails when d is not in [1, n - 1].
Status PublicPointOf(const Scalar& d, PublicPoint* out);

// The compressed public key: 2 for an even Y or 3 for an odd Y, then X
// without its leading zero bytes (32 bytes long when X < 2^248).
std::string CompressPublicPoint(const PublicPoint& q);

}  // namespace mmo::account

#endif  // MMO_ACCOUNT_KEY_PAIR_H_
