// The run file: frame times come back bit for bit, and a damaged best run is reported with its
// file and reason and set aside, losing nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "game/data/best_times.h"
#include "game/replay/run_file.h"
#include "tests/support/runtime_fixture.h"

namespace {

using testing_support::read_text;
using testing_support::write_text;

// Builds one small run with something in each section the tests look at, then puts it through the
// run file's encoder and decoder. The round-trip test compares the decoded run with the source
// field by field and finally byte by byte. The damage test spoils the same encoded bytes in
// different ways and writes them where load_best_run looks, then checks the log line, the folder
// and the best times. The pose track is also tested alone, without a file. Several values set here
// are repeated as literals in the round-trip test, so change both together.
game::RunFile small_run() {
  game::RunFile run;
  run.level = "Level2";
  run.bike = 3;
  run.time = 12.5f;
  // A headless frame (not whole microseconds), window frames (whole microseconds), a stall.
  run.frame_dt = {1.0f / 60.0f,
                  1.0f / 60.0f,
                  game::whole_microseconds(0.016702f),
                  game::whole_microseconds(0.0171f),
                  0.0f,
                  0.1f};
  // Frames count from 0, so 5 is the last of the six frame times above.
  run.finish_frame = 5;
  run.samples = {{0, {false, 0.0f, 1.0f, false, false}}, {7, {true, -0.3f, -1.0f, true, true}}};
  run.events = {{2, game::RunEvent::Kind::back_key, {}, {}, {}},
                {3, game::RunEvent::Kind::command, "Game_Manager/LevelCanvas/Reposition",
                 "SetActive", "false"}};
  run.checks = {{4, 0x0123456789abcdefull}};
  run.poses.parts = {"Body", "Body/Wheel"};
  // Each entry is an index into parts: -1 hangs from nothing, and 0 hangs the wheel from "Body". A
  // part's pose is relative to that parent.
  run.poses.parents = {-1, 0};
  game::PoseSample s;
  s.parts = {game::PartPose{{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}},
             game::PartPose{{0.0f, -0.25f, 0.5f}, {0.7071f, 0.7071f, 0.0f, 0.0f}}};
  run.poses.add(s);
  run.poses.add(s);
  return run;
}

TEST(RunFile, EveryPartComesBackAndFrameTimesBitForBit) {
  const game::RunFile run = small_run();
  game::RunFile back;
  std::string why;
  ASSERT_TRUE(game::decode_run(game::encode_run(run), back, why)) << why;
  ASSERT_EQ(back.frame_dt.size(), run.frame_dt.size());
  // memcmp compares the bits, where a float comparison would let 0.0 and -0.0 pass as equal.
  for (size_t i = 0; i < run.frame_dt.size(); ++i)
    EXPECT_EQ(std::memcmp(&back.frame_dt[i], &run.frame_dt[i], sizeof(float)), 0) << "frame " << i;
  EXPECT_EQ(back.level, "Level2");
  EXPECT_EQ(back.bike, 3);
  EXPECT_EQ(back.time, 12.5f);
  ASSERT_EQ(back.samples.size(), 2u);
  EXPECT_EQ(back.samples[1].step, 7u);
  EXPECT_EQ(back.samples[1].inputs, run.samples[1].inputs);
  ASSERT_EQ(back.events.size(), 2u);
  EXPECT_EQ(back.events[1].object, "Game_Manager/LevelCanvas/Reposition");
  EXPECT_EQ(back.events[1].method, "SetActive");
  EXPECT_EQ(back.events[1].argument, "false");
  ASSERT_EQ(back.checks.size(), 1u);
  EXPECT_EQ(back.checks[0].sum, run.checks[0].sum);
  ASSERT_EQ(back.poses.size(), 2u);
  EXPECT_EQ(back.poses.parents, run.poses.parents);
  game::PoseSample pose;
  back.poses.sample(1, pose);
  ASSERT_EQ(pose.parts.size(), 2u);
  // Poses are checked to within 0.001, unlike the frame times, which must match exactly.
  EXPECT_NEAR(pose.parts[1].position.z, 0.5f, 0.001f);
  EXPECT_NEAR(pose.parts[1].rotation.x, 0.7071f, 0.001f);
  // The track is held as the file keeps it: a run read back writes the very same bytes.
  EXPECT_EQ(game::encode_run(back), game::encode_run(run));
}

TEST(RunFile, APartMissingFromASampleKeepsItsLastPose) {
  game::PoseTrack track;
  track.parts = {"Body", "Body/Wheel"};
  track.parents = {-1, 0};
  game::PoseSample full;
  full.parts = {game::PartPose{{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}},
                game::PartPose{{0.0f, -0.25f, 0.5f}, {0.0f, 1.0f, 0.0f, 0.0f}}};
  game::PoseSample first_only;
  // One pose for a two-part track: poses match parts by position, so the wheel is the one left
  // out.
  first_only.parts = {game::PartPose{{2.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}};
  track.add(first_only);  // nothing before it: the wheel sits at the part it hangs from
  track.add(full);
  track.add(first_only);
  game::PoseSample s;
  track.sample(0, s);
  EXPECT_EQ(s.parts[1].position, engine::Vec3(0.0f));
  // Sample 2 gave only the body, so x = 2 is its own value, while the wheel's z = 0.5 and rotation
  // are carried over from sample 1.
  track.sample(2, s);
  EXPECT_NEAR(s.parts[0].position.x, 2.0f, 0.001f);
  EXPECT_NEAR(s.parts[1].position.z, 0.5f, 0.001f);
  EXPECT_NEAR(s.parts[1].rotation.x, 1.0f, 0.001f);
}

class DamagedRun : public testing_support::RuntimeTest {};

TEST_F(DamagedRun, IsReportedWithItsReasonAndSetAsideLosingNothingElse) {
  const std::string good = game::encode_run(small_run());
  // The header is the first line of text and the body starts right after its newline, so the flip
  // below hits the body and leaves the header readable.
  const size_t body = good.find('\n') + 1;
  std::string flipped = good;
  // Changing one bit keeps the length the same, so the checksum has to catch this case, not the
  // byte count.
  flipped[body + 3] = char(flipped[body + 3] ^ 0x40);
  std::string other_format = good;
  // The new text is also 10 characters long. If the header stopped containing this exact text,
  // find would return npos and replace would throw, so the case cannot quietly test an undamaged
  // file.
  other_format.replace(other_format.find("\"format\":1"), 10, "\"format\":7");
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"not a run", "{\"Level1\": {\"0\": 71.25}}\n", "not a stuntbike run"},
      {"cut short", good.substr(0, good.size() - 20), "bytes, not"},
      {"a flipped bit", flipped, "does not match its checksum"},
      {"another format", other_format, "another format"},
      {"no header", std::string("\x01\x02\x03", 3), "no header"},
  };
  // A best time for the same level and bike gives the loop a neighbouring file that must stay
  // unchanged through each failed load.
  game::BestTimes::get().record("Level2", 3, 20.0f);
  const std::string times = read_text(game::BestTimes::path());
  for (const Case& c : cases) {
    const std::string path = game::best_run_path("Level2", 3);
    std::filesystem::create_directories(game::runs_folder());
    write_text(path, c.bytes);
    // Without this, back() below could return the line logged for the previous case.
    engine::log::clear_capture();
    game::RunFile run;
    EXPECT_FALSE(game::load_best_run("Level2", 3, run)) << c.what;
    ASSERT_FALSE(engine::log::captured().empty()) << c.what;
    const std::string& line = engine::log::captured().back().text;
    EXPECT_NE(line.find(path), std::string::npos) << c.what << ": " << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << c.what << ": " << line;
    EXPECT_FALSE(std::filesystem::exists(path)) << c.what << ": not set aside";
    EXPECT_NE(line.find(".damaged-"), std::string::npos) << c.what << ": " << line;
    EXPECT_EQ(read_text(game::BestTimes::path()), times) << c.what;
  }
  // All five cases used the same path, so finding five files also proves that each was set aside
  // under a name of its own and none overwrote another.
  size_t aside = 0;
  for (const auto& f : std::filesystem::directory_iterator(game::runs_folder()))
    aside += f.path().string().find(".damaged-") != std::string::npos;
  EXPECT_EQ(aside, std::size(cases)) << "every damaged file is kept";
}

}  // namespace
