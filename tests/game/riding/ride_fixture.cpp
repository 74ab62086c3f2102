/*
 * Sets up the world for riding tests and drives the bike through the input layer, so the bike's
 * own control code does the riding. SetUp must run first, because prefabs and scenes name
 * component types that have to be registered before they are loaded. A test then loads a scene, or
 * makes ground and spawns a bike on it, sets the held axes and advances frames. Held values stay
 * in force across steps until they are changed or release_all clears them.
 */
#include "tests/game/riding/ride_fixture.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_loader.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/register.h"
#include "engine/ui/ui_system.h"
#include "game/language/register.h"
#include "game/riding/register.h"

namespace riding_test {

void RideTest::SetUp() {
  RuntimeTest::SetUp();
  engine::register_engine_components();  // what the bike is made of
  game::register_language_components();
  game::register_riding_components();
  // The stand-in screen the heads-up display lays out on without a window.
  runtime->system<engine::ui::UiSystem>().set_headless_screen_size(1280, 720);
}

engine::GameObject* RideTest::make_ground(const std::string& tag) {
  engine::GameObject* ground = engine::GameObject::create("Ground");
  ground->set_tag(tag);
  // The position is the slab's centre: with a height of 1, −0.5 + 0.5 puts the top at 0.
  ground->transform().set_position({0.0f, -0.5f, 0.0f});
  ground->add_component<engine::BoxCollider>()->set_size({400.0f, 1.0f, 3000.0f});
  return ground;
}

game::BikeControl* RideTest::spawn_bike(const std::string& prefab, engine::Vec3 position,
                                        float yaw) {
  engine::LoadResult result;
  engine::GameObject* bike = engine::instantiate_prefab(prefab, nullptr, &result);
  // EXPECT, because ASSERT can't be used in a function that returns a value; the caller must check
  // for null.
  EXPECT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors.front());
  if (!bike) return nullptr;
  bike->transform().set_position_and_rotation(position, engine::euler(0.0f, yaw, 0.0f));
  return bike->get_component<game::BikeControl>();
}

void RideTest::load_scene(const std::string& name) {
  const engine::LoadResult r =
      engine::load_scene_file(runtime->assets_dir() + "/scenes/" + name + ".json");
  // A failure here leaves only this function, so the calling test still runs on.
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
}

void RideTest::hold_throttle(float value) { engine::Input::set_axis_override("Vertical", value); }
void RideTest::hold_steer(float value) { engine::Input::set_axis_override("Horizontal", value); }
void RideTest::release_all() {
  engine::Input::clear_axis_override("Vertical");
  engine::Input::clear_axis_override("Horizontal");
  engine::Input::release_all();
}

// Counts 60 frames to the second, whatever frame_dt the runtime was started with: 0.5 gives 30
// steps. Rounding keeps a product just under a whole number from losing a frame.
void RideTest::ride_seconds(float seconds) { step(int(std::lround(seconds * 60.0f))); }

// Angles above 180 wrap to negative, so a lean of 350 reads as −10 and tests can bound its
// absolute value.
float RideTest::roll_of(const engine::Transform& t) {
  const float z = t.euler_angles().z;
  return z > 180.0f ? z - 360.0f : z;
}
float RideTest::pitch_of(const engine::Transform& t) {
  const float x = t.euler_angles().x;
  return x > 180.0f ? x - 360.0f : x;
}

}  // namespace riding_test
