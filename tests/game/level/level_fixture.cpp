/*
 * Brings up a runtime that knows the engine's and the game's component types, loads the small
 * level into it and drives it by frames, Escape presses and video answers. SetUp registers the
 * components first, because load_level builds its objects from a scene file that names them by
 * type. Tests then reach the level through gm(), which needs the Game_Manager that the scene
 * brings, and bike() goes through gm() in turn.
 */
#include "tests/game/level/level_fixture.h"

#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/host_activity.h"
#include "engine/register.h"
#include "engine/ui/ui_system.h"
#include "game/data/register.h"
#include "game/frontend/register.h"
#include "game/frontend/store_manager.h"
#include "game/host/constant.h"
#include "game/host/desktop_host.h"
#include "game/host/register.h"
#include "game/language/register.h"
#include "game/level/register.h"
#include "game/riding/register.h"
#include "game/sound/register.h"

namespace level_test {

void LevelTest::SetUp() {
  game::Constant::test_build = false;
  engine::HostActivity::detach();
  RuntimeTest::SetUp();
  engine::register_engine_components();
  game::register_data_components();
  game::register_host_components();
  game::register_sound_components();
  game::register_language_components();
  game::register_riding_components();
  game::register_level_components();
  game::register_frontend_components();  // the bike offer in the rig's dialogues
  runtime->system<engine::ui::UiSystem>().set_headless_screen_size(1280, 720);
}

void LevelTest::TearDown() {
  RuntimeTest::TearDown();
  engine::HostActivity::detach();
}

void LevelTest::load_level(const std::string& name, int index, int vehicle) {
  // Set before the scene loads: by the end of the first frame the controller has already picked
  // current_car from this number.
  game::Store_Manager::current_vehicle_no = vehicle;
  runtime->world().reset_active_scene(name, index);
  // Drops lines of earlier loads, so that a test looping over levels cannot match the "insert 完成"
  // of the level before.
  engine::log::clear_capture();
  const engine::LoadResult r =
      engine::load_scene_file(std::string(STUNTBIKE_TEST_DATA) + "/level/small_level.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
  step();
}

void LevelTest::until_handed_over() {
  // 0.1 s to the bike's activation and 2.4 s more to the hand-over, with a frame to spare.
  step(int((0.1f + 2.4f) * 60.0f) + 2);
}

game::Game_Manager& LevelTest::gm() const {
  game::Game_Manager* g = game::Game_Manager::instance.get();
  EXPECT_NE(g, nullptr);
  return *g;
}

game::BikeControl* LevelTest::bike() const {
  engine::GameObject* car = gm().current_car.get();
  return car ? car->get_component<game::BikeControl>() : nullptr;
}

// Relies on find passing over switched-off objects, so a misspelt path also reads as not shown.
bool LevelTest::shown(const std::string& path) { return engine::GameObject::find(path) != nullptr; }

void LevelTest::press_escape() {
  engine::Input::press_key("escape");
  step();
  // Released without a frame of its own, so a test that presses twice runs a step in between.
  engine::Input::release_key("escape");
}

void LevelTest::videos_wait_for_host() {
  game::DesktopHostSettings s;
  s.channel = "oppo";
  s.outcome = game::VideoOutcome::never;
  game::attach_desktop_host(s);
}

void LevelTest::video_watched() { game::Constant::instance().run_reward(); }

}  // namespace level_test
