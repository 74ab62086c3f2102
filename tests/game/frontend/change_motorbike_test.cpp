// The in-level bike offer: which buttons it shows, what a video wins, and the way to the garage
// and back into riding.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/host_activity.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/register.h"
#include "game/data/data_utility.h"
#include "game/data/register.h"
#include "game/frontend/change_motorbike.h"
#include "game/frontend/register.h"
#include "game/host/constant.h"
#include "game/language/register.h"
#include "tests/support/runtime_fixture.h"

namespace {

using game::ChangeMotorbike;

// A phone host whose videos start and never finish until the test says so.
class HeldVideoHost final : public engine::HostActivity {
 public:
  // Counts the requests for a video. Nothing in this host reports a finished one, so a test has to
  // grant the reward itself through Constant.
  int videos = 0;
  int get_status() override { return 0; }
  bool get_ad_proj() override { return false; }
  bool get_reward() override { return true; }
  std::string get_channel() override { return "oppo"; }
  int get_age() override { return 12; }
  int get_plan() override { return 0; }
  void exit() override {}
  void more_game() override {}
  void click_ys() override {}
  void change_state(int) override {}
  void show_tip(std::string_view) override {}
  void wuchu() override {}
  void open_native_icon() override {}
  void close_native_icon() override {}
  void open_video() override { ++videos; }
};

class ChangeMotorbikeTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    engine::register_ui_components();
    game::register_language_components();
    game::register_data_components();
    game::register_frontend_components();
    // The flag is static and would otherwise keep whatever an earlier test in the same process had
    // set.
    game::Constant::test_build = false;
    RuntimeTest::SetUp();
  }
  // The attached host belongs to no single runtime, so it is detached here to keep it from
  // reaching the next test. That happens after the base class has shut the runtime down.
  void TearDown() override {
    RuntimeTest::TearDown();
    engine::HostActivity::detach();
  }
  // The real offer prefab, under a canvas.
  ChangeMotorbike& offer() {
    engine::GameObject* canvas = engine::GameObject::create("Canvas");
    engine::GameObject* o =
        engine::instantiate_prefab("offer/change_motorbike", &canvas->transform());
    EXPECT_NE(o, nullptr);
    return *o->get_component<ChangeMotorbike>();
  }
  // Looks at the button's own active switch, not at that of its parents, so the state of the
  // canvas or the offer above it does not matter.
  static bool shown(const engine::Handle<engine::ui::Button>& b) {
    return b->game_object().active_self();
  }
};

TEST_F(ChangeMotorbikeTest, OwnedBikesHaveNoButtonFromTheStart) {
  struct Case {
    int car1, car2;
  };
  // Only the value 1 means owned. The 2 in the last case is neither 0 nor 1 and must leave the
  // button showing, so a check for "not zero" would fail here.
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{1, 1}, Case{2, 1}}) {
    SCOPED_TRACE(std::to_string(c.car1) + " " + std::to_string(c.car2));
    start();
    // The preferences are written before the offer exists, because it is the start of the offer
    // that decides which buttons to show.
    engine::PreferenceStore::get().set_int("car1", c.car1);
    engine::PreferenceStore::get().set_int("car2", c.car2);
    ChangeMotorbike& m = offer();
    step();
    EXPECT_EQ(shown(m.car1), c.car1 != 1);
    EXPECT_EQ(shown(m.car2), c.car2 != 1);
    EXPECT_FALSE(m.obj->active_self());
  }
}

TEST_F(ChangeMotorbikeTest, AWatchedVideoWinsTheBikeAtOnceAndAnUnfinishedOneNothing) {
  // The host is attached as an owned pointer, so the test reaches it again through current(). The
  // cast holds because the object attached just before is a HeldVideoHost.
  engine::HostActivity::attach(std::make_unique<HeldVideoHost>());
  auto& host = static_cast<HeldVideoHost&>(*engine::HostActivity::current());
  ChangeMotorbike& m = offer();
  step();
  m.car2->on_click.invoke();
  EXPECT_EQ(host.videos, 1);
  step(30);  // the video never completes
  // Asks whether the key exists, not for its value: an unfinished video must not even write a 0.
  EXPECT_FALSE(engine::PreferenceStore::get().has_key("car2"));
  EXPECT_TRUE(shown(m.car2));
  EXPECT_FALSE(m.obj->active_self());

  m.car2->on_click.invoke();                // pressed again: the newer request is the one rewarded
  game::Constant::instance().run_reward();  // the host's "RewardSuccess"
  // No step runs between the reward and these checks, so the bike must be stored, its button
  // hidden and the panel opened within the reward call itself. The other bike must stay untouched.
  EXPECT_EQ(engine::PreferenceStore::get().get_int("car2"), 1);
  EXPECT_FALSE(shown(m.car2));
  EXPECT_TRUE(shown(m.car1));
  EXPECT_TRUE(m.obj->active_self());
  EXPECT_FALSE(engine::PreferenceStore::get().has_key("car1"));
}

TEST_F(ChangeMotorbikeTest, GameOnResumesAPausedLevelAtNormalSpeed) {
  ChangeMotorbike& m = offer();
  step();
  m.obj->set_active(true);
  // Speed is set to 0 and the panel is opened by hand, as otherwise a message that did nothing
  // could pass both checks.
  engine::Time::set_time_scale(0.0f);
  m.on_message("GameOn", "");
  EXPECT_FLOAT_EQ(engine::Time::time_scale(), 1.0f);
  EXPECT_FALSE(m.obj->active_self());
}

// A scene list in which position 6 is a level, and a garage to go to.
class ChangeCarTest : public ChangeMotorbikeTest {
 protected:
  void SetUp() override {
    ChangeMotorbikeTest::SetUp();
    const std::string assets = temp.file("assets");
    // Positions count from 0: health is 0, Store is 3, Level1 is 4 and Level3 is 6. Only Store and
    // Level3 get a scene file, since no other scene is loaded in these tests.
    testing_support::write_text(
        assets + "/build.json",
        R"({"scenes": ["health", "splashscreen", "Menu", "Store", "Level1", "Level2",
            "Level3"]})");
    testing_support::write_text(assets + "/scenes/Store.json", R"({"objects": []})");
    testing_support::write_text(assets + "/scenes/Level3.json", R"({"objects": [
        {"name": "Progress", "components": [{"type": "data_utility"}]},
        {"name": "Offer", "components": [{"type": "ChangeMotorbike", "obj": "Offer/Won"}],
         "children": [{"name": "Won", "active": false}]}]})");
    engine::RuntimeOptions o = base_options();
    o.assets_dir = assets;
    o.start_scene = "Level3";
    // The base SetUp already started a runtime on the usual assets; this start replaces it with
    // one that opens Level3 from the folder just written.
    start(o);
  }
};

TEST_F(ChangeCarTest, TheGarageKnowsTheWayBackToTheLevel) {
  ASSERT_EQ(engine::SceneManager::active_scene().build_index(), 6);
  step();
  auto* m = engine::GameObject::find("Offer")->get_component<ChangeMotorbike>();
  m->obj->set_active(true);
  m->on_message("ChangeCar", "");
  EXPECT_FALSE(m->obj->active_self());
  ASSERT_TRUE(game::data_utility::instance);
  // The level's position in the scene list is what the garage is given for the way back, here 6.
  // It is written to the live record, which the Level3 scene supplies.
  EXPECT_EQ(game::data_utility::instance->redCarChange, 6);
  EXPECT_TRUE(game::data_utility::instance->isChange);
  // The change of scene takes effect in a step, so everything about the level is checked before
  // this one, and m is not used after it.
  step();
  EXPECT_EQ(engine::SceneManager::active_scene().name(), "Store");
}

TEST_F(ChangeCarTest, AScenePlayedOutsideTheListStaysWhereItIs) {
  step();
  // Gives the active scene another name and the position -1, which stands for no place in the
  // list. The objects stay, so the offer is still found on the next line.
  engine::Runtime::current().world().reset_active_scene("props_sample", -1);
  auto* m = engine::GameObject::find("Offer")->get_component<ChangeMotorbike>();
  engine::log::clear_capture();
  m->ChangeCar();
  // The step gives a wrongly requested garage scene the chance to load; without it the name check
  // below would pass too early.
  step();
  EXPECT_FALSE(game::data_utility::instance->isChange);
  EXPECT_EQ(engine::SceneManager::active_scene().name(), "props_sample");
  EXPECT_TRUE(engine::log::contains(
      "ChangeMotorbike on Offer: the scene 'props_sample' is not in the scene list, so the "
      "garage could not bring the player back; staying here"));
}

}  // namespace
