/*
 * Derives the secp256k1 key pair by reading 32-byte candidates from a HashGenerator, tweaking each
 * one and drawing again until it falls in [1, n - 1], then computes Q = d·G. It also packs Q into
 * the compressed form that login and registration send. The scalar stays in `out->private_key`
 * throughout, and the BIGNUMs holding it are cleared when freed.
 */
#include "account/key_pair.h"

#include <algorithm>

#include "account/openssl_util.h"

namespace mmo::account {

namespace {

constexpr uint8_t kScalarTweak = 0x42;  // XORed into the scalar's second byte

// The generator's output becomes a candidate scalar.
void TweakScalar(Scalar* k) { (*k)[1] ^= kScalarTweak; }

// Whether `k` lies in [1, n - 1].
bool IsValidScalar(const BIGNUM* k, const EC_GROUP* group) {
  // BN_cmp < 0 also rejects a value equal to the order n, so such a candidate is drawn again.
  return !BN_is_zero(k) && BN_cmp(k, EC_GROUP_get0_order(group)) < 0;
}

// Q = d·G for `d` in [1, n - 1].
Status MultiplyGenerator(const EC_GROUP* group, const BIGNUM* d, PublicPoint* out) {
  // The context comes from the secure variant because it holds intermediates of the multiplication
  // by the secret scalar.
  BnCtxPtr ctx(BN_CTX_secure_new());
  EcPointPtr q(EC_POINT_new(group));
  BignumPtr x(BN_new());
  BignumPtr y(BN_new());
  if (ctx == nullptr || q == nullptr || x == nullptr || y == nullptr ||
      EC_POINT_mul(group, q.get(), d, nullptr, nullptr, ctx.get()) != 1 ||
      EC_POINT_get_affine_coordinates(group, q.get(), x.get(), y.get(), ctx.get()) != 1 ||
      BN_bn2binpad(x.get(), out->x.data(), out->x.size()) < 0 ||
      BN_bn2binpad(y.get(), out->y.data(), out->y.size()) < 0) {
    return OpenSslError("point multiplication failed");
  }
  return Status::OK();
}

}  // namespace

Status PublicPointOf(const Scalar& d, PublicPoint* out) {
  EcGroupPtr group = NewSecp256k1Group();
  SecretBignumPtr scalar(BN_secure_new());
  if (group == nullptr || scalar == nullptr ||
      BN_bin2bn(d.data(), d.size(), scalar.get()) == nullptr) {
    return OpenSslError("scalar setup failed");
  }
  // An out-of-range scalar is reported to the caller here, whereas the derivation below draws a
  // new one instead.
  if (!IsValidScalar(scalar.get(), group.get())) {
    return Status::InvalidArgument("scalar not in [1, n - 1]");
  }
  return MultiplyGenerator(group.get(), scalar.get(), out);
}

Status DeriveKeyPairFrom(HashGenerator* source, KeyPair* out) {
  EcGroupPtr group = NewSecp256k1Group();
  SecretBignumPtr candidate(BN_secure_new());
  if (group == nullptr || candidate == nullptr) return OpenSslError("key setup failed");
  // Each candidate is read straight into the output scalar, so a rejected one is overwritten by
  // the next read and only the accepted one stays.
  Scalar& k = out->private_key;
  while (true) {
    Status s = source->Read(k);
    if (!s.ok()) return s;
    // Only the copy in `k` is tweaked; the generator chains from its own untweaked output.
    TweakScalar(&k);
    if (BN_bin2bn(k.data(), k.size(), candidate.get()) == nullptr) {
      return OpenSslError("key setup failed");
    }
    if (IsValidScalar(candidate.get(), group.get())) break;
  }
  return MultiplyGenerator(group.get(), candidate.get(), &out->public_point);
}

Status DeriveKeyPair(std::string_view user, std::string_view pass, KeyPair* out) {
  HashGenerator source(user, pass);
  return DeriveKeyPairFrom(&source, out);
}

std::string CompressPublicPoint(const PublicPoint& q) {
  // The parity of Y is the low bit of its last byte, the least significant one in big-endian
  // order.
  const bool y_is_odd = (q.y.back() & 1) != 0;
  std::string key(1, y_is_odd ? '\x03' : '\x02');
  // Leading zeros of X are dropped: for example, X = 00 00 5a ... gives a key of 1 + 30 = 31
  // bytes.
  auto first = std::find_if(q.x.begin(), q.x.end(), [](uint8_t b) { return b != 0; });
  key.append(first, q.x.end());
  return key;
}

}  // namespace mmo::account
