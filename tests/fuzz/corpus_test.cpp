// Every fuzz target over its seeds and over the inputs that once found a
// fault, without libFuzzer, so each build checks them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz_replay.h"
#include "fuzz_target.h"

namespace kestrova::fuzz {
namespace {

namespace fs = std::filesystem;

// Collects a target's files from both folders. A missing folder is skipped, so a target without
// regressions needs no empty one. Sorting fixes the order, which directory iteration leaves open.
std::vector<fs::path> Inputs(const std::string& name) {
  std::vector<fs::path> files;
  for (const char* folder : {"corpus", "regressions"}) {
    const fs::path dir = fs::path(KESTROVA_FUZZ_DIR) / folder / name;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file() && e.path().filename() != "README.md") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzCorpus : public ::testing::TestWithParam<TReplayTarget> {};

TEST_P(FuzzCorpus, EveryInputKeepsTheTargetsProperties) {
  Replaying() = true;
  const std::vector<fs::path> inputs = Inputs(GetParam().Name);
  // Without this, a misspelt or empty folder would run the loop zero times and pass.
  EXPECT_FALSE(inputs.empty()) << "no seeds in corpus/" << GetParam().Name;
  for (const auto& path : inputs) {
    std::ifstream is(path, std::ios::binary);
    // The extra parentheses keep the line from being read as a function declaration.
    const std::string data((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
    // Caught per file, so one failing input is reported with its path and the later ones still
    // run.
    try {
      GetParam().Run(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    } catch (const std::exception& e) {
      ADD_FAILURE() << path.string() << ": " << e.what();
    }
  }
}

// The target's name becomes part of the test name, so it must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(ReplayTargets()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace kestrova::fuzz
