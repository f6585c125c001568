// A fresh directory under /tmp, removed with everything in it at the end
// of the test.

#ifndef MMO_TESTS_CACHE_TEMP_DIR_H_
#define MMO_TESTS_CACHE_TEMP_DIR_H_

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace mmo::cache {

class TempDir {
 public:
  TempDir() {
    std::string pattern = "/tmp/mmo-cache-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace mmo::cache

#endif  // MMO_TESTS_CACHE_TEMP_DIR_H_
