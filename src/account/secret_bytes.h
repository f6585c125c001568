// SecretBytes: a byte buffer for key material. Its size is fixed at
// construction, so the bytes are never copied by a reallocation, and the
// destructor wipes them with OPENSSL_cleanse. Not copyable or assignable;
// swapping exchanges the buffers without copying the bytes.

#ifndef MMO_ACCOUNT_SECRET_BYTES_H_
#define MMO_ACCOUNT_SECRET_BYTES_H_

#include <openssl/crypto.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace mmo::account {

class SecretBytes {
 public:
  // `size` zero bytes.
  explicit SecretBytes(size_t size) : bytes_(size) {}
  // A copy of `bytes`.
  explicit SecretBytes(std::string_view bytes) : bytes_(bytes.begin(), bytes.end()) {}

  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;

  ~SecretBytes() { Wipe(); }

  // Overwrites every byte with zero; the size stays.
  void Wipe() {
    if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
  }

  void swap(SecretBytes& other) noexcept { bytes_.swap(other.bytes_); }

  std::span<uint8_t> span() { return bytes_; }
  std::span<const uint8_t> span() const { return bytes_; }
  std::string_view view() const {
    return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
  }
  size_t size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace mmo::account

#endif  // MMO_ACCOUNT_SECRET_BYTES_H_
