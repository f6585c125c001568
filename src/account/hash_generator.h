// HashGenerator: the deterministic byte source from which the account key is
// drawn. Its outputs form a chain salted with the user name: the first is
// PBKDF2-HMAC-SHA-256 of the password (50000 iterations), every later one
// is PBKDF2-HMAC-SHA-256 of the output before it (1000 iterations). The
// length of each output is the length of the buffer it is read into.
//
// The generator keeps a copy of the password only until the first read and
// wipes it then; its last output is wiped when it is destroyed. One
// generator serves one derivation and is not shared between threads.

#ifndef MMO_ACCOUNT_HASH_GENERATOR_H_
#define MMO_ACCOUNT_HASH_GENERATOR_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "account/secret_bytes.h"
#include "util/status.h"

namespace mmo::account {

inline constexpr int kFirstOutputIterations = 50000;
inline constexpr int kChainIterations = 1000;

class HashGenerator {
 public:
  // `user` and `pass` are UTF-8 exactly as typed.
  HashGenerator(std::string_view user, std::string_view pass);

  HashGenerator(const HashGenerator&) = delete;
  HashGenerator& operator=(const HashGenerator&) = delete;

  // Fills all of `buf` with the next output. Fails only when OpenSSL does
  // (it cannot allocate); the generator is then unchanged.
  Status Read(std::span<uint8_t> buf);

  // Makes the first read give `output` instead of the stretched password;
  // later reads chain from it as usual. Lets a test drive a derivation that
  // needs more than one output.
  // REQUIRES: no read yet. A first read of another length than
  // output.size() fails with InvalidArgument.
  void SetFirstOutputForTesting(std::string_view output);

 private:
  const std::string user_;
  SecretBytes pass_;
  SecretBytes hash_;  // the last output
  bool has_hash_ = false;
  bool first_output_injected_ = false;
};

}  // namespace mmo::account

#endif  // MMO_ACCOUNT_HASH_GENERATOR_H_
