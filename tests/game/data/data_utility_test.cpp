// The progress record: its defaults, what a second launch keeps, the next-level table, one live
// record across scene loads, and a damaged save file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "game/data/data_utility.h"
#include "game/data/level_handover.h"
#include "game/data/pref_keys.h"
#include "game/data/register.h"
#include "tests/support/runtime_fixture.h"

namespace {

using game::data_utility;
using game::LevelHandover;
using testing_support::read_text;
using testing_support::write_text;

// Fixture for the record's life over several launches. The preference files sit in the test's
// temporary folder, which start() leaves alone, so a record made after a new start reads what the
// one before it saved.
class ProgressRecord : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    game::register_data_components();
    RuntimeTest::SetUp();
  }

  // A launch: a fresh runtime on the same preference file, and the record's object in its
  // first scene.
  data_utility* launch() {
    start();
    return make_record();
  }
  // Adding the component is enough to load the record and make it live: the tests read its fields
  // and the shared instance straight afterwards, without a step.
  data_utility* make_record() {
    return engine::GameObject::create("DataUtility")->add_component<data_utility>();
  }
  std::string player_file() const { return temp.file("prefs.player.json"); }
};

TEST_F(ProgressRecord, FirstLaunchStartsFromTheDefaults) {
  data_utility* d = make_record();
  ASSERT_EQ(data_utility::instance.get(), d);
  EXPECT_EQ(d->total_cash, 0);
  EXPECT_EQ(d->redCar, 1);
  for (int* owned : {&d->yellowCar, &d->greenCar, &d->blueCar, &d->hammerGrey, &d->hammerGreen,
                     &d->goldenCar, &d->whiteCar, &d->RedCarNew, &d->OrangeCar, &d->BlueCarNew})
    EXPECT_EQ(*owned, 0);
  EXPECT_EQ(d->current_vehicle, 0);
  EXPECT_EQ(d->level1, 1);
  // level(n) gives a pointer to the field of that level, so the loop can cover levels 2 to 12
  // without naming each one. Level 1 is the only one open by default.
  for (int n = 2; n <= 12; ++n) EXPECT_EQ(*d->level(n), 0) << "level" << n;
  EXPECT_EQ(d->sound, 1) << "switched on when the record becomes live";
  EXPECT_EQ(d->music, 1);
  EXPECT_EQ(d->quality_value, 1);
  EXPECT_EQ(d->redCarChange, 1);
  EXPECT_FALSE(d->istiemr);
  EXPECT_FALSE(d->isChange);
  EXPECT_TRUE(std::filesystem::exists(player_file())) << "becoming live saves the record";
  EXPECT_FALSE(engine::PreferenceStore::get().has_key(game::prefs::unlock_key(0)));
}

TEST_F(ProgressRecord, SecondLaunchKeepsCashBikesCurrentBikeAndQuality) {
  // All values set here differ from the defaults, so none of them can pass after the relaunch
  // merely by being reset. They have to be set before Unlock_Nextlevel, whose save is the only one
  // made after the changes.
  data_utility* d = make_record();
  d->total_cash = 12500;
  d->blueCar = 1;
  d->BlueCarNew = 1;
  d->current_vehicle = 9;
  d->quality_value = 4;
  d->sound = 0;
  d->music = 0;
  d->Unlock_Nextlevel("Level4");  // opens level5 for this run only, and saves
  ASSERT_EQ(d->level5, 1);

  d = launch();
  EXPECT_EQ(d->total_cash, 12500);
  EXPECT_EQ(d->blueCar, 1);
  EXPECT_EQ(d->BlueCarNew, 1);
  EXPECT_EQ(d->greenCar, 0);
  EXPECT_EQ(d->current_vehicle, 9);
  EXPECT_EQ(d->quality_value, 4);
  EXPECT_EQ(d->level5, 0) << "levels opened in a run close again; only unlock keys last";
  EXPECT_EQ(d->sound, 1);
  EXPECT_EQ(d->music, 1);
  // next_level is static and outlives the runtime. The unlock above left "Level5" in it, so the
  // new launch has to clear it.
  EXPECT_EQ(LevelHandover::next_level, "") << "a new run starts without a next level";
}

TEST_F(ProgressRecord, UnlockNextlevelOpensTheFollowingLevelOnly) {
  struct Case {
    const char* finished;
    int opened;  // level number opened, 0 for none
    const char* next_level;
  };
  // The cases cover a step from one digit to two (9 to 10), the last level, which has none after
  // it, and names that are no level. In the last three next_level must keep the text "before", not
  // become empty.
  const Case cases[] = {
      {"Level1", 2, "Level2"},  {"Level9", 10, "Level10"}, {"Level11", 12, "Level12"},
      {"Level12", 0, "before"}, {"Menu", 0, "before"},     {"", 0, "before"},
  };
  int cash = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finished);
    // Each case gets a fresh launch, which closes the levels opened by the case before. The marker
    // is written to next_level only after that, because a launch empties it.
    data_utility* d = launch();
    LevelHandover::next_level = "before";
    d->total_cash = ++cash;  // only a save writes this to the file
    d->Unlock_Nextlevel(c.finished);
    // Checks all eleven fields, so opening a wrong level as well as the right one also fails. With
    // 0 for opened no n matches, and all must be closed.
    for (int n = 2; n <= 12; ++n) EXPECT_EQ(*d->level(n), n == c.opened ? 1 : 0) << "level" << n;
    EXPECT_EQ(LevelHandover::next_level, c.next_level);
    EXPECT_NE(read_text(player_file()).find("\"t_C\": " + std::to_string(cash)), std::string::npos)
        << "the live record is saved in every case";
  }
}

TEST_F(ProgressRecord, SecondRecordInALaterSceneLeavesTheLiveOneAlone) {
  // The runtime is started again on its own assets folder with two small scenes: Menu holds a
  // record and Store holds none. Going from Menu to Store and back therefore creates a second
  // record while the first is still alive.
  engine::RuntimeOptions o = base_options();
  o.assets_dir = temp.file("assets");
  write_text(temp.file("assets/scenes/Menu.json"),
             R"({"objects": [{"name": "DataUtility", "components": [{"type": "data_utility"}]}]})");
  write_text(temp.file("assets/scenes/Store.json"), R"({"objects": [{"name": "Garage"}]})");
  start(o);
  engine::SceneManager::load_scene("Menu");
  step();
  data_utility* live = data_utility::instance.get();
  ASSERT_NE(live, nullptr);
  live->total_cash = 4200;
  live->goldenCar = 1;
  live->Unlock_Nextlevel("Level2");
  live->sound = 0;  // switched off in the menu; not saved on purpose
  // Taken after the last intended save. Were the second record to become live, it would save again
  // and switch the sound back on, so the unchanged file and the sound still at 0 both show that it
  // did not.
  const std::string saved = read_text(player_file());

  engine::SceneManager::load_scene("Store");
  step();
  engine::SceneManager::load_scene("Menu");
  // A requested scene is loaded during a step. The further step lets the duplicate's object go
  // before the records are counted.
  step(2);
  ASSERT_EQ(data_utility::instance.get(), live) << "the first record stays live";
  EXPECT_EQ(live->total_cash, 4200);
  EXPECT_EQ(live->goldenCar, 1);
  EXPECT_EQ(live->level3, 1);
  EXPECT_EQ(live->sound, 0);
  int records = 0;
  for (const auto& obj : runtime->world().objects())
    if (obj->get_component<data_utility>()) ++records;
  EXPECT_EQ(records, 1) << "the second record's object is destroyed";
  EXPECT_EQ(read_text(player_file()), saved) << "the second record writes nothing";
}

TEST_F(ProgressRecord, DamagedPlayerDataFileIsSetAsideAndTheRecordStartsFromDefaults) {
  const char* damaged[] = {
      "{\"t_C\": 900, \"bC_U\"",          // cut short by a crash of an older writer
      "[1, 2, 3]",                        // not a record
      "{\"t_C\": \"lots\"}",              // a field of the wrong kind
      "{\"t_C\": 18446744073709551615}",  // 2^64 - 1: no cash count, not -1
      "{\"t_C\": 1e400}",                 // past any number
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    // The old runtime is stopped before its folder is emptied. With no earlier copy left over,
    // every round's damaged file is set aside under the number 1.
    stop();
    std::filesystem::remove_all(temp.path());
    std::filesystem::create_directories(temp.path());
    write_text(player_file(), text);
    engine::log::clear_capture();
    data_utility* d = launch();
    EXPECT_EQ(d->total_cash, 0);
    EXPECT_EQ(d->blueCar, 0);
    EXPECT_EQ(read_text(player_file() + ".damaged-1"), text) << "kept aside as it was";
    // The warnings are counted instead of merely looked for, so a launch that reports the same
    // file twice fails too. The capture was cleared just before the launch, which leaves out
    // earlier rounds.
    int reports = 0;
    for (const auto& line : engine::log::captured())
      if (line.level == engine::LogLevel::warning &&
          line.text.find(player_file() + " is damaged") != std::string::npos)
        ++reports;
    EXPECT_EQ(reports, 1);
    EXPECT_NE(read_text(player_file()).find("\"t_C\": 0"), std::string::npos)
        << "a sound file replaces the damaged one";
  }
}

// The erase-everything key: nothing the record held before the erase comes back at the next
// launch, even when the run saves again afterwards; what is earned after it is kept.
TEST_F(ProgressRecord, ErasedProgressStaysErasedAfterALaterSave) {
  data_utility* d = make_record();
  d->total_cash = 9000;
  d->blueCar = 1;
  d->yellowCar = 1;
  d->current_vehicle = 3;
  d->quality_value = 4;
  d->Unlock_Nextlevel("Level2");
  d->save_data();

  // The erase is a static call, yet it also resets the saved fields of the live record. If it only
  // removed the file, the next save would write the old cash and bikes back from memory.
  data_utility::erase_saved_file();
  EXPECT_FALSE(std::filesystem::exists(player_file()));
  EXPECT_EQ(d->total_cash, 0);
  EXPECT_EQ(d->blueCar, 0);
  EXPECT_EQ(d->yellowCar, 0);
  // Back to the default of 1, not to 0: the first bike is owned from the start.
  EXPECT_EQ(d->redCar, 1);
  EXPECT_EQ(d->current_vehicle, 0);
  EXPECT_EQ(d->quality_value, 1);
  EXPECT_EQ(d->level3, 1) << "levels opened in this run stay open for the run";

  // Added to the current amount on purpose: the file must hold 250 afterwards, where a record that
  // had kept its cash would give 9250.
  d->total_cash += 250;  // a reward after the erase
  d->save_data();
  d = launch();
  EXPECT_EQ(d->total_cash, 250);
  EXPECT_EQ(d->blueCar, 0);
  EXPECT_EQ(d->yellowCar, 0);
  EXPECT_EQ(d->current_vehicle, 0);
  EXPECT_EQ(d->quality_value, 1);
}

}  // namespace
