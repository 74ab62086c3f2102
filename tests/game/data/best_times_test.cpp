// Best times per level and bike: kept only when they beat the last, on disk at once, read back in
// the next run, and a damaged file set aside without taking the game down.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/core/log.h"
#include "game/data/best_times.h"
#include "tests/support/runtime_fixture.h"

namespace {

using game::BestTimes;
using testing_support::read_text;
using testing_support::write_text;

class BestTimesTest : public testing_support::RuntimeTest {};

// Level1 gets two bikes so that the two lookups can be told apart. With 70.25 for bike 0 and 66
// for bike 3, a lookup with a bike number gives that bike's time, and one without gives the
// quickest of them, 66.
TEST_F(BestTimesTest, KeepsTheBestPerLevelAndBikeAcrossRuns) {
  BestTimes& t = BestTimes::get();
  EXPECT_FALSE(t.best("Level1"));
  EXPECT_TRUE(t.record("Level1", 0, 75.5f));
  EXPECT_FALSE(t.record("Level1", 0, 80.0f)) << "slower";
  EXPECT_FALSE(t.record("Level1", 0, 75.5f)) << "a tie is no new best";
  EXPECT_TRUE(t.record("Level1", 0, 70.25f));
  EXPECT_TRUE(t.record("Level1", 3, 66.0f));
  EXPECT_TRUE(t.record("Level2", 0, 99.0f));
  EXPECT_FLOAT_EQ(*t.best("Level1", 0), 70.25f);
  EXPECT_FLOAT_EQ(*t.best("Level1"), 66.0f);
  // Zero and negative times would beat any real one, and NaN makes every comparison false, so a
  // bare less-than test is not enough to refuse them. The level must end up with no entry at all.
  for (float bad : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()})
    EXPECT_FALSE(t.record("Level3", 0, bad)) << bad;
  EXPECT_FALSE(t.best("Level3"));

  stop();
  start();
  BestTimes& again = BestTimes::get();
  EXPECT_FLOAT_EQ(*again.best("Level1", 0), 70.25f);
  EXPECT_FLOAT_EQ(*again.best("Level1", 3), 66.0f);
  EXPECT_FLOAT_EQ(*again.best("Level2", 0), 99.0f);
  EXPECT_EQ(BestTimes::path(), temp.file("prefs.times.json"));
}

TEST_F(BestTimesTest, DamagedFileIsSetAsideAndTheRunStartsWithoutTimes) {
  stop();
  for (const char* damaged : {"not json", "[1, 2]", R"({"Level1": {"zero": 70}})",
                              R"({"Level1": {"0": -5}})", R"({"Level1": {"12": 70}})"}) {
    SCOPED_TRACE(damaged);
    write_text(temp.file("prefs.times.json"), damaged);
    start();
    EXPECT_FALSE(BestTimes::get().best("Level1"));
    EXPECT_TRUE(std::filesystem::exists(temp.file("prefs.times.json.damaged-1")));
    EXPECT_TRUE(BestTimes::get().record("Level1", 0, 70.0f));
    stop();
    // Clearing the copy lets the next round use the number 1 again, and keeps an earlier round's
    // copy from satisfying the check.
    std::filesystem::remove(temp.file("prefs.times.json.damaged-1"));
  }
}

TEST(RunTimeFormat, MinutesSecondsAndHundredths) {
  EXPECT_EQ(game::format_run_time(65.25f), "1:05.25");
  // 9.999 s rounds up to 1000 hundredths, which must carry into the seconds.
  EXPECT_EQ(game::format_run_time(9.999f), "0:10.00");
  EXPECT_EQ(game::format_run_time(600.0f), "10:00.00");
}

}  // namespace
