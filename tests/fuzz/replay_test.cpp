// Every file of every fuzz corpus goes through its reader: the hostile cases found by hand
// and by the fuzzers stay fixed. (The readers themselves check nothing; surviving each file
// without a crash, a hang or a sanitizer report is the test.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/fuzz/readers.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpus_files(const char* target) {
  std::vector<fs::path> files;
  const fs::path dir = fs::path(STUNTBIKE_FUZZ_CORPUS) / target;
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

class CorpusReplay : public testing::TestWithParam<fuzz::Target> {};

TEST_P(CorpusReplay, EveryFileOfTheCorpusIsReadWithoutHarm) {
  const fuzz::Target& target = GetParam();
  const std::vector<fs::path> files = corpus_files(target.name);
  ASSERT_FALSE(files.empty()) << "no corpus for " << target.name;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    EXPECT_EQ(target.read(reinterpret_cast<const uint8_t*>(data.data()), data.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, CorpusReplay, testing::ValuesIn(fuzz::targets()),
                         [](const testing::TestParamInfo<fuzz::Target>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
