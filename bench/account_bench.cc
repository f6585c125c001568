// The cost of a login against its floor: the one PBKDF2-HMAC-SHA-256 of
// 50000 iterations that every key derivation must pay.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <string>

#include "account/account.h"

namespace mmo::account {
namespace {

// The user name, passed below as the PBKDF2 salt, and to the other benchmarks in place of a login
// name.
constexpr char kUser[] = "alice";
constexpr char kPass[] = "secret";

// Calls PBKDF2 directly, with kPass as the password and kUser as the salt, for 50000 rounds of
// SHA-256 into 32 bytes; this is the floor that the two benchmarks below are measured against.
void BM_Pbkdf2Floor(benchmark::State& state) {
  const std::string user = kUser;
  const std::string pass = kPass;
  std::array<unsigned char, 32> out{};
  for (auto _ : state) {
    if (PKCS5_PBKDF2_HMAC(pass.data(), static_cast<int>(pass.size()),
                          reinterpret_cast<const unsigned char*>(user.data()),
                          static_cast<int>(user.size()), 50000, EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1) {
      // A failed derivation reports the benchmark as an error instead of giving a time.
      state.SkipWithError("PBKDF2 failed");
    }
    // Keeps the derived bytes live, so the call cannot be optimised away.
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_Pbkdf2Floor)->Unit(benchmark::kMillisecond);

void BM_AccountKey(benchmark::State& state) {
  std::string key;
  for (auto _ : state) {
    // Uses the same user and password as the floor, so the two times compare directly.
    Status s = CompressedPublicKey(kUser, kPass, &key);
    if (!s.ok()) state.SkipWithError(s.ToString().c_str());
    benchmark::DoNotOptimize(key);
  }
}
BENCHMARK(BM_AccountKey)->Unit(benchmark::kMillisecond);

void BM_LoginProof(benchmark::State& state) {
  // A fixed eight-value challenge, so every iteration builds the proof from the same input.
  const Challenge challenge = {1, 2, 3, 4, 5, 6, 7, 8};
  mmoproto::Auth auth;
  for (auto _ : state) {
    Status s = BuildLoginAuth(kUser, kPass, challenge, &auth);
    if (!s.ok()) state.SkipWithError(s.ToString().c_str());
    benchmark::DoNotOptimize(auth);
  }
}
BENCHMARK(BM_LoginProof)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mmo::account
