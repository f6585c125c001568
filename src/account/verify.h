// Checks of account keys and login proofs, for the side that receives them.
//
// A compressed key is valid in exactly the form CompressPublicPoint writes:
// a prefix byte 2 or 3, then X without leading zero bytes (at most 32
// bytes), naming a point of secp256k1.

#ifndef MMO_ACCOUNT_VERIFY_H_
#define MMO_ACCOUNT_VERIFY_H_

#include <string_view>

namespace mmo::account {

// Whether `compressed_key` is a valid compressed key.
bool IsValidCompressedKey(std::string_view compressed_key);

// Whether `proof64` (r then s, 32 bytes each) is an ECDSA signature of the
// 32 bytes `digest32` by the key `compressed_key`. False for a malformed
// key, a digest or proof of the wrong length, and any r or s outside
// [1, n - 1]; s may lie in either half of the order.
bool VerifyLoginProof(std::string_view compressed_key, std::string_view digest32,
                      std::string_view proof64);

}  // namespace mmo::account

#endif  // MMO_ACCOUNT_VERIFY_H_
