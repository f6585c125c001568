#include "account/signature.h"

#include <openssl/ec.h>

#include <memory>
#include <vector>

#include "account/openssl_util.h"

namespace mmo::account {

namespace {

// The uncompressed SEC 1 encoding of `q`: 4, X, Y.
std::string UncompressedPoint(const PublicPoint& q) {
  std::string octets(1, '\x04');
  octets.append(q.x.begin(), q.x.end());
  octets.append(q.y.begin(), q.y.end());
  return octets;
}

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
  SecretBignumPtr d(BN_secure_new());
  if (d == nullptr ||
      BN_bin2bn(key.private_key.data(), key.private_key.size(), d.get()) == nullptr) {
    return OpenSslError("signing key setup failed");
  }
  EvpPkeyPtr pkey = NewSecp256k1Key(UncompressedPoint(key.public_point), d.get());
  if (pkey == nullptr) return OpenSslError("signing key setup failed");
  EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, pkey.get(), nullptr));
  size_t der_size = 0;
  const auto* tbs = reinterpret_cast<const unsigned char*>(digest.data());
  if (ctx == nullptr || EVP_PKEY_sign_init(ctx.get()) != 1 ||
      EVP_PKEY_sign(ctx.get(), nullptr, &der_size, tbs, digest.size()) != 1) {
    return OpenSslError("ECDSA signing failed");
  }
  std::vector<unsigned char> der(der_size);
  if (EVP_PKEY_sign(ctx.get(), der.data(), &der_size, tbs, digest.size()) != 1) {
    return OpenSslError("ECDSA signing failed");
  }
  const unsigned char* p = der.data();
  EcdsaSigPtr sig(d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(der_size)));
  if (sig == nullptr) return OpenSslError("ECDSA signature unreadable");
  return EncodeProof(ECDSA_SIG_get0_r(sig.get()), ECDSA_SIG_get0_s(sig.get()), proof);
}

}  // namespace mmo::account
