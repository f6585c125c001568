/*
 * Checks HashGenerator, which hands out a chain of PBKDF2-HMAC-SHA-256 outputs. Each Read fills
 * its buffer with the next link, compared against OpenSSL's PBKDF2 from test_util.h. The first
 * link stretches the password with 50000 iterations and each later link stretches the previous
 * output with 1000. A testing hook replaces the first link, so a chain can start from chosen
 * bytes.
 */
#include "account/hash_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/test_util.h"

namespace mmo::account {
namespace {

using testing::Hex;
using testing::ReferencePbkdf2Sha256;

// Reads one link of `size` bytes. A failed Read is reported, and the buffer is still returned.
std::string ReadString(HashGenerator* gen, size_t size) {
  std::string out(size, '\0');
  Status s = gen->Read({reinterpret_cast<uint8_t*>(out.data()), out.size()});
  EXPECT_TRUE(s.ok()) << s.ToString();
  return out;
}

// The chain: the password stretched first, then each output stretched in
// turn, always salted with the user name, each as long as the buffer read.
TEST(HashGeneratorTest, ChainsOutputsSaltedWithUser) {
  HashGenerator gen("alice", "secret");
  std::string first = ReadString(&gen, 32);
  std::string second = ReadString(&gen, 20);
  std::string third = ReadString(&gen, 40);

  EXPECT_EQ(Hex(first), Hex(ReferencePbkdf2Sha256("secret", "alice", 50000, 32)));
  EXPECT_EQ(Hex(second), Hex(ReferencePbkdf2Sha256(first, "alice", 1000, 20)));
  EXPECT_EQ(Hex(third), Hex(ReferencePbkdf2Sha256(second, "alice", 1000, 40)));
}

TEST(HashGeneratorTest, EmptyUserAndPassword) {
  HashGenerator gen("", "");
  EXPECT_EQ(Hex(ReadString(&gen, 32)), Hex(ReferencePbkdf2Sha256("", "", 50000, 32)));
}

TEST(HashGeneratorTest, InjectedFirstOutputStartsTheChain) {
  const std::string injected(32, '\x5a');
  HashGenerator gen("bob", "ignored");
  gen.SetFirstOutputForTesting(injected);
  std::string first = ReadString(&gen, 32);
  std::string second = ReadString(&gen, 32);

  EXPECT_EQ(Hex(first), Hex(injected));
  EXPECT_EQ(Hex(second), Hex(ReferencePbkdf2Sha256(injected, "bob", 1000, 32)));
}

// 16 injected bytes read into a 32-byte buffer fail with kInvalidArgument instead of being padded
// or cut.
TEST(HashGeneratorTest, InjectedFirstOutputOfOtherLengthIsRefused) {
  HashGenerator gen("bob", "ignored");
  gen.SetFirstOutputForTesting(std::string(16, '\x01'));
  std::vector<uint8_t> buf(32);
  EXPECT_EQ(gen.Read(buf).code(), Status::kInvalidArgument);
}

}  // namespace
}  // namespace mmo::account
