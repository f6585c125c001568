// Every input a fuzz target once crashed on (fuzz/regressions/<target>/),
// and every seed of its corpus (fuzz/corpus/<target>/), runs through the
// target's driver here, one test per file. The drivers abort on a broken
// promise, and the sanitizer builds catch memory errors and undefined
// behaviour, as under the fuzzer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "drivers/frames_driver.h"
#include "drivers/game_driver.h"
#include "drivers/server_driver.h"

namespace mmo::fuzz {
namespace {

using Driver = void (*)(const uint8_t*, size_t);

struct SavedInput {
  std::string target;
  Driver driver;
  std::filesystem::path file;
};

std::vector<SavedInput> SavedInputs() {
  const std::vector<std::pair<std::string, Driver>> targets = {
      {"fuzz_frames", RunFramesInput}, {"fuzz_game", RunGameInput}, {"fuzz_server", RunServerInput}};
  std::vector<SavedInput> inputs;
  for (const char* kind : {"regressions", "corpus"}) {
    for (const auto& [target, driver] : targets) {
      const std::filesystem::path dir = std::filesystem::path(MMO_FUZZ_DIR) / kind / target;
      if (!std::filesystem::is_directory(dir)) continue;
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
      for (const auto& file : files) inputs.push_back({target, driver, file});
    }
  }
  return inputs;
}

std::string TestName(const ::testing::TestParamInfo<SavedInput>& info) {
  std::string name = info.param.file.parent_path().parent_path().filename().string() + "_" +
                     info.param.target + "_" + info.param.file.filename().string();
  for (char& c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
  }
  return name;
}

class SavedInputTest : public ::testing::TestWithParam<SavedInput> {};

TEST_P(SavedInputTest, RunsThroughItsDriver) {
  std::ifstream in(GetParam().file, std::ios::binary);
  ASSERT_TRUE(in) << "cannot read " << GetParam().file;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  GetParam().driver(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Fuzz, SavedInputTest, ::testing::ValuesIn(SavedInputs()), TestName);

}  // namespace
}  // namespace mmo::fuzz
