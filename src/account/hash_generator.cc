/*
 * Produces the chained PBKDF2-HMAC-SHA-256 outputs that the key derivation draws from, keeping
 * only the latest output in `hash_`. Each new output is swapped in, so the old bytes end up in a
 * temporary whose destructor wipes them.
 */
#include "account/hash_generator.h"

#include <algorithm>
#include <cassert>

#include "account/pbkdf2.h"

namespace mmo::account {

HashGenerator::HashGenerator(std::string_view user, std::string_view pass)
    : user_(user), pass_(pass), hash_(0) {}

void HashGenerator::SetFirstOutputForTesting(std::string_view output) {
  assert(!has_hash_);
  SecretBytes injected(output);
  hash_.swap(injected);
  first_output_injected_ = true;
}

Status HashGenerator::Read(std::span<uint8_t> buf) {
  if (first_output_injected_) {
    // An injected output is handed back whole, never cut or extended, so the first buffer must
    // match its size; clearing the flag makes later reads chain from it.
    if (buf.size() != hash_.size()) return Status::InvalidArgument("injected output size differs");
    first_output_injected_ = false;
  } else {
    SecretBytes next(buf.size());
    bool ok = has_hash_
                  ? Pbkdf2HmacSha256(hash_.view(), user_, kChainIterations, next.span())
                  : Pbkdf2HmacSha256(pass_.view(), user_, kFirstOutputIterations, next.span());
    if (!ok) return Status::IOError("PBKDF2-HMAC-SHA-256 failed");
    hash_.swap(next);  // `next` now holds the previous output and wipes it
  }
  has_hash_ = true;
  // The password is not needed once the first output exists, because later reads stretch the
  // previous output and salt only with the user name.
  pass_.Wipe();
  std::copy(hash_.span().begin(), hash_.span().end(), buf.begin());
  return Status::OK();
}

}  // namespace mmo::account
