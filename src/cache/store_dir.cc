#include <filesystem>
#include <system_error>

#include "cache/store.h"

namespace mmo::cache {

Status StoreDirFor(std::string_view argv0, std::string* dir) {
  // A bare program name has an empty directory part: the working directory.
  std::filesystem::path program_dir = std::filesystem::path(argv0).parent_path();
  if (program_dir.is_relative()) {
    std::error_code error;
    std::filesystem::path cwd = std::filesystem::current_path(error);
    if (error) return Status::IOError("cannot find the working directory: " + error.message());
    program_dir = cwd / program_dir;
  }
  *dir = (program_dir.lexically_normal() / "db").string();
  return Status::OK();
}

}  // namespace mmo::cache
