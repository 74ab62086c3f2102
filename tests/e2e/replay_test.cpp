// Level1's recorded ride, played as a player would, leaves its best run beside the best times;
// `--replay` rides it again headless and proves it genuine, says so on the log and in the report
// and exits 0; the same file with its time edited, or damaged, is refused with a non-zero exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "app/options.h"
#include "tests/support/runtime_fixture.h"

namespace {

const std::string kAssets = std::string(STUNTBIKE_TEST_DATA) + "/../../assets";

using testing_support::read_text;
using testing_support::TempDir;
using testing_support::write_text;

int run(const std::vector<std::string>& args) {
  std::string error;
  auto options = app::parse_options(args, error);
  EXPECT_TRUE(options) << error;
  return options ? app::run_game(*options) : -1;
}

bool logged(const nlohmann::json& report, const std::string& text) {
  for (const auto& line : report["log"])
    if (line["text"] == text) return true;
  return false;
}

TEST(Replay, Level1RideLeavesABestRunThatReplaysAsGenuineAndAnEditedOneDoesNot) {
  TempDir dir;
  ASSERT_EQ(run({"--headless", "--test-mode", "--scene", "Level1", "--frames", "16000", "--input",
                 kAssets + "/demo/Level1_ride.json", "--prefs", dir.file("prefs.json")}),
            0);
  const std::string file = dir.file("prefs.runs/Level1_bike0.run");
  ASSERT_TRUE(std::filesystem::exists(file)) << "the finish kept no best run";
  // The controls and checksums of a minute's ride are a few kilobytes; the ghost's poses the rest.
  EXPECT_LT(std::filesystem::file_size(file), 600u * 1024u);

  const std::string report = dir.file("replay.json");
  EXPECT_EQ(
      run({"--headless", "--replay", file, "--prefs", dir.file("other.json"), "--report", report}),
      0);
  const nlohmann::json r = nlohmann::json::parse(read_text(report));
  ASSERT_TRUE(r["replay"].is_object());
  EXPECT_TRUE(r["replay"]["genuine"]) << r["replay"]["summary"];
  EXPECT_GT(r["replay"]["checks_total"].get<int>(), 60);
  EXPECT_TRUE(logged(r, r["replay"]["summary"].get<std::string>()));
  EXPECT_NE(r["replay"]["summary"].get<std::string>().find("genuine, 1:"), std::string::npos);

  // A time shaved off in the header, as a cheat would: the ride proves another time.
  std::string bytes = read_text(file);
  const size_t at = bytes.find("\"time\":", bytes.find("\"start_frame\"")) + 7;
  bytes.replace(at, bytes.find(',', at) - at, "40.5");
  write_text(dir.file("edited.run"), bytes);
  EXPECT_EQ(run({"--headless", "--replay", dir.file("edited.run"), "--prefs",
                 dir.file("other.json"), "--report", report}),
            2);
  const nlohmann::json edited = nlohmann::json::parse(read_text(report));
  EXPECT_FALSE(edited["replay"]["genuine"]);
  EXPECT_NE(
      edited["replay"]["summary"].get<std::string>().find("NOT genuine, the file says 0:40.50"),
      std::string::npos)
      << edited["replay"]["summary"];

  write_text(dir.file("cut.run"), read_text(file).substr(0, 2000));
  EXPECT_EQ(run({"--headless", "--replay", dir.file("cut.run"), "--prefs", dir.file("other.json"),
                 "--report", report}),
            1);
  const nlohmann::json cut = nlohmann::json::parse(read_text(report));
  EXPECT_NE(cut["replay"]["summary"].get<std::string>().find("damaged"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir.file("cut.run"))) << "a file the player named is kept";
}

}  // namespace
