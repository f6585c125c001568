/*
 * Checks that a compressed public key lies on secp256k1 and that a 64-byte proof is a valid ECDSA
 * signature of a 32-byte digest under that key. The minimal-length key is first padded back to the
 * 33-byte SEC 1 form, and the r‖s proof is re-encoded as DER. OpenSSL's EVP verify then performs
 * the check. The helpers return false or nullopt on any failure, and both public entry points
 * clear OpenSSL's error queue afterwards, since a rejected key or signature leaves entries in it.
 */
#include "account/verify.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/param_build.h>

#include <memory>
#include <optional>
#include <string>

#include "account/key_pair.h"
#include "account/openssl_util.h"
#include "account/signature.h"

namespace mmo::account {

namespace {

using ParamBldPtr = std::unique_ptr<OSSL_PARAM_BLD, OpenSslDeleter<OSSL_PARAM_BLD_free>>;
using ParamsPtr = std::unique_ptr<OSSL_PARAM, OpenSslDeleter<OSSL_PARAM_free>>;

constexpr char kCurveName[] = "secp256k1";

// The SEC 1 compressed encoding (prefix, X padded to 32 bytes) of a key in
// the minimal form, or nothing when the form is wrong.
std::optional<std::string> PaddedKey(std::string_view compressed_key) {
  // The longest accepted input is 33 bytes (prefix plus full X); an empty input has no prefix at
  // all.
  if (compressed_key.empty() || compressed_key.size() > 1 + kCoordinateSize) return std::nullopt;
  const char prefix = compressed_key[0];
  std::string_view x = compressed_key.substr(1);
  // A leading zero byte in X is not the minimal form that CompressPublicPoint writes, so it is
  // refused, which leaves a single accepted encoding for each key.
  if ((prefix != '\x02' && prefix != '\x03') || (!x.empty() && x[0] == '\0')) {
    return std::nullopt;
  }
  std::string padded(1, prefix);
  // For example, a 32-byte input (prefix plus 31 X bytes) gets one zero byte, giving the 33-byte
  // encoding.
  padded.append(kCoordinateSize - x.size(), '\0');
  padded.append(x);
  return padded;
}

// Whether the SEC 1 encoding `octets` names a point of secp256k1.
bool IsCurvePoint(const std::string& octets) {
  EcGroupPtr group = NewSecp256k1Group();
  if (group == nullptr) return false;
  EcPointPtr point(EC_POINT_new(group.get()));
  // oct2point fails both for malformed octets and for an X that has no point on the curve.
  return point != nullptr &&
         EC_POINT_oct2point(group.get(), point.get(),
                            reinterpret_cast<const unsigned char*>(octets.data()), octets.size(),
                            nullptr) == 1;
}

// The DER form of the signature whose proof is `proof64`.
std::optional<std::string> DerSignature(std::string_view proof64) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(proof64.data());
  EcdsaSigPtr sig(ECDSA_SIG_new());
  // Both halves are read as unsigned big-endian; CheckProof has already checked that the length is
  // 64.
  BignumPtr r(BN_bin2bn(bytes, kProofHalfSize, nullptr));
  BignumPtr s(BN_bin2bn(bytes + kProofHalfSize, kProofHalfSize, nullptr));
  if (sig == nullptr || r == nullptr || s == nullptr ||
      ECDSA_SIG_set0(sig.get(), r.get(), s.get()) != 1) {
    return std::nullopt;
  }
  // set0 takes ownership only on success, hence releasing after the check; on failure the
  // unique_ptrs still free r and s.
  r.release();  // owned by sig now
  s.release();
  unsigned char* der = nullptr;
  // With `der` null, i2d allocates the output buffer itself, which is why it is freed with
  // OPENSSL_free below.
  int der_size = i2d_ECDSA_SIG(sig.get(), &der);
  if (der_size <= 0) return std::nullopt;
  std::string out(reinterpret_cast<const char*>(der), der_size);
  OPENSSL_free(der);
  return out;
}

// An EVP public key on secp256k1 with the point `public_octets` (SEC 1
// encoding); null when OpenSSL rejects the point or cannot allocate.
EvpPkeyPtr NewSecp256k1PublicKey(std::string_view public_octets) {
  ParamBldPtr bld(OSSL_PARAM_BLD_new());
  if (bld == nullptr ||
      !OSSL_PARAM_BLD_push_utf8_string(bld.get(), OSSL_PKEY_PARAM_GROUP_NAME, kCurveName, 0) ||
      !OSSL_PARAM_BLD_push_octet_string(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, public_octets.data(),
                                        public_octets.size())) {
    return nullptr;
  }
  ParamsPtr params(OSSL_PARAM_BLD_to_param(bld.get()));
  // The EVP route takes the key as parameters, so the group name and point were first built into
  // an OSSL_PARAM list.
  EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  if (params == nullptr || ctx == nullptr || EVP_PKEY_fromdata_init(ctx.get()) != 1) {
    return nullptr;
  }
  EVP_PKEY* key = nullptr;
  if (EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) return nullptr;
  return EvpPkeyPtr(key);
}

// VerifyLoginProof, leaving OpenSSL's error queue as it is.
bool CheckProof(std::string_view compressed_key, std::string_view digest32,
                std::string_view proof64) {
  if (digest32.size() != kDigestSize || proof64.size() != kProofSize) return false;
  std::optional<std::string> padded = PaddedKey(compressed_key);
  // The padded key must name a curve point before any signature or EVP work is done.
  if (!padded.has_value() || !IsCurvePoint(*padded)) return false;
  std::optional<std::string> der = DerSignature(proof64);
  if (!der.has_value()) return false;
  EvpPkeyPtr pkey = NewSecp256k1PublicKey(*padded);
  if (pkey == nullptr) return false;
  EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, pkey.get(), nullptr));
  return ctx != nullptr && EVP_PKEY_verify_init(ctx.get()) == 1 &&
         EVP_PKEY_verify(ctx.get(), reinterpret_cast<const unsigned char*>(der->data()),
                         der->size(), reinterpret_cast<const unsigned char*>(digest32.data()),
                         digest32.size()) == 1;
}

}  // namespace

bool IsValidCompressedKey(std::string_view compressed_key) {
  std::optional<std::string> padded = PaddedKey(compressed_key);
  bool ok = padded.has_value() && IsCurvePoint(*padded);
  // Cleared whether or not the key passed, since a rejected point leaves entries in the queue.
  ERR_clear_error();
  return ok;
}

bool VerifyLoginProof(std::string_view compressed_key, std::string_view digest32,
                      std::string_view proof64) {
  bool ok = CheckProof(compressed_key, digest32, proof64);
  ERR_clear_error();
  return ok;
}

}  // namespace mmo::account
