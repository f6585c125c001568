/*
 * Checks StoreDirFor, which resolves argv[0] against the working directory, removes "." and ".."
 * lexically and puts "db" beside the program; a bare or empty name resolves to the working
 * directory itself.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cache/store.h"

namespace mmo::cache {
namespace {

TEST(StoreDirForTest, DirectoryOfTheProgramPlusDb) {
  const std::filesystem::path cwd = std::filesystem::current_path();
  const struct {
    const char* argv0;
    std::string want;
  } cases[] = {
      {"/opt/game/client", "/opt/game/db"},
      {"./client", (cwd / "db").string()},
      {"client", (cwd / "db").string()},
      {"", (cwd / "db").string()},
      {"bin/client", (cwd / "bin/db").string()},
      {"../client", (cwd.parent_path() / "db").string()},
      {"/opt/./game/../game/client", "/opt/game/db"},
      {"/client", "/db"},
  };
  for (const auto& c : cases) {
    std::string dir;
    ASSERT_TRUE(StoreDirFor(c.argv0, &dir).ok()) << c.argv0;
    EXPECT_EQ(dir, c.want) << c.argv0;
  }
}

}  // namespace
}  // namespace mmo::cache
