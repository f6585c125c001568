// A fresh directory under the system's temporary directory for the
// lifetime of the object (one per process in the drivers: a store that is
// opened once is much cheaper than one per input).

#ifndef MMO_FUZZ_DRIVERS_TEMP_DIR_H_
#define MMO_FUZZ_DRIVERS_TEMP_DIR_H_

#include <cstdlib>
#include <filesystem>
#include <string>

#include "drivers/frame_check.h"

namespace mmo::fuzz {

class TempDir {
 public:
  TempDir() : path_((std::filesystem::temp_directory_path() / "mmo-fuzz-XXXXXX").string()) {
    Check(::mkdtemp(path_.data()) != nullptr, "cannot make a temporary directory");
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace mmo::fuzz

#endif  // MMO_FUZZ_DRIVERS_TEMP_DIR_H_
