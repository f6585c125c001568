// ECDSA_do_sign takes an EC_KEY, which OpenSSL 3 marks deprecated; it signs
// the digest as given without the parameter building, provider fetch and
// DER round trip of the EVP route, which a login pays for every time.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "account/signature.h"

#include <openssl/ec.h>
#include <openssl/obj_mac.h>

#include <memory>

#include "account/openssl_util.h"

namespace mmo::account {

namespace {

using EcKeyPtr = std::unique_ptr<EC_KEY, OpenSslDeleter<EC_KEY_free>>;

bool WritePadded(const BIGNUM* n, unsigned char* to) {
  return !BN_is_negative(n) && BN_bn2binpad(n, to, kProofHalfSize) == kProofHalfSize;
}

}  // namespace

Status EncodeProof(const BIGNUM* r, const BIGNUM* s, std::string* proof) {
  std::string out(kProofSize, '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  if (!WritePadded(r, bytes) || !WritePadded(s, bytes + kProofHalfSize)) {
    return Status::InvalidArgument("signature value does not fit in 32 bytes");
  }
  proof->swap(out);
  return Status::OK();
}

Status SignDigest(const KeyPair& key, std::string_view digest, std::string* proof) {
  if (digest.size() != kDigestSize) return Status::InvalidArgument("digest is not 32 bytes");
  EcKeyPtr ec_key(EC_KEY_new_by_curve_name(NID_secp256k1));
  SecretBignumPtr d(BN_secure_new());
  if (ec_key == nullptr || d == nullptr ||
      BN_bin2bn(key.private_key.data(), key.private_key.size(), d.get()) == nullptr ||
      EC_KEY_set_private_key(ec_key.get(), d.get()) != 1) {  // copies d, clears it when freed
    return OpenSslError("signing key setup failed");
  }
  EcdsaSigPtr sig(ECDSA_do_sign(reinterpret_cast<const unsigned char*>(digest.data()),
                                static_cast<int>(digest.size()), ec_key.get()));
  if (sig == nullptr) return OpenSslError("ECDSA signing failed");
  return EncodeProof(ECDSA_SIG_get0_r(sig.get()), ECDSA_SIG_get0_s(sig.get()), proof);
}

}  // namespace mmo::account
