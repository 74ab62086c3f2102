// The render components and assets as scene files hold them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/register.h"
#include "engine/render/render_settings.h"
#include "tests/support/runtime_fixture.h"

namespace {

// Feeds JSON scene text to the loader and checks what comes out, once for a good scene and once
// for one with bad names. SetUp registers the render components before each test, so the loader
// can match a "type" string to a class. The first test then steps one frame and looks the loaded
// objects up; the second reads the error list in the result.
class RenderSceneFileTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    engine::register_render_components();
  }
};

TEST_F(RenderSceneFileTest, EveryRenderComponentLoadsByName) {
  auto result = engine::load_scene_text(R"({ "objects": [
    { "name": "Cam", "tag": "MainCamera", "components": [
      { "type": "Camera", "field_of_view": 50, "clear_flags": "solid_color",
        "background_color": [0.1, 0.2, 0.3], "rect": [0, 0, 0.5, 1] },
      { "type": "RenderSettings", "fog": true, "fog_mode": "exponential", "fog_density": 0.02 } ] },
    { "name": "Ramp", "static": true, "components": [
      { "type": "MeshRenderer", "mesh": "wedge", "color": [1, 0.5, 0, 1], "emission": [0.2, 0, 0] } ] },
    { "name": "Brake", "components": [
      { "type": "Light", "light_type": "spot", "intensity": 8, "range": 3, "spot_angle": 60 } ] },
    { "name": "Dust", "components": [
      { "type": "ParticleSystem", "rate_over_time": 25, "simulation_space": "world",
        "start_color": [0.6, 0.5, 0.4, 0.8], "emission_enabled": false } ] }
  ] })",
                                        "render.json");
  // Stops the test here, since the lookups below use find() without a null check and would crash
  // if an object were missing. The guard keeps errors[0] from being read when the list is empty.
  ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors[0]);
  runtime->step_frame();

  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->field_of_view, 50.0f);
  EXPECT_EQ(cam->clear_flags, engine::CameraClearFlags::solid_color);
  EXPECT_FLOAT_EQ(cam->rect.z, 0.5f);
  auto* settings = cam->get_component<engine::RenderSettings>();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->fog_mode, engine::FogMode::exponential);
  // Exponential fog is 1 - exp(-density * distance): 0.02 * 50 = 1, so about 0.632. No other check
  // here shows that the density was read.
  EXPECT_NEAR(settings->fog_amount(50.0f), 1.0f - std::exp(-1.0f), 1e-5f);

  auto* ramp = engine::GameObject::find("Ramp")->get_component<engine::MeshRenderer>();
  ASSERT_NE(ramp->mesh, nullptr);
  EXPECT_EQ(ramp->mesh->asset_name(), "wedge");
  EXPECT_TRUE(ramp->game_object().is_static());
  EXPECT_FLOAT_EQ(ramp->emission.r, 0.2f);

  auto* light = engine::GameObject::find("Brake")->get_component<engine::Light>();
  EXPECT_EQ(light->type, engine::LightType::spot);
  EXPECT_FLOAT_EQ(light->intensity, 8.0f);

  auto* dust = engine::GameObject::find("Dust")->get_component<engine::ParticleSystem>();
  EXPECT_EQ(dust->simulation_space, engine::SimulationSpace::world);
  EXPECT_FALSE(dust->emission_enabled);
  // Emission is off, so the frame stepped above must leave no particles despite the rate of 25.
  EXPECT_EQ(dust->particle_count(), 0);
}

TEST_F(RenderSceneFileTest, UnknownMeshAndEnumNamesAreErrorsThatSayWhere) {
  engine::log::set_echo(false);
  auto result = engine::load_scene_text(R"({ "objects": [
    { "name": "Prop", "components": [ { "type": "MeshRenderer", "mesh": "teapot" } ] },
    { "name": "Lamp", "components": [ { "type": "Light", "light_type": "laser" } ] }
  ] })",
                                        "bad.json");
  // Echo comes back on before the checks, so a failing one cannot leave the log quiet for later
  // tests.
  engine::log::set_echo(true);
  EXPECT_FALSE(result.ok);
  // True when one single error holds both fragments, so the place and the bad word must stand in
  // the same message.
  auto has = [&](const std::string& a, const std::string& b) {
    return std::any_of(result.errors.begin(), result.errors.end(), [&](const std::string& e) {
      return e.find(a) != std::string::npos && e.find(b) != std::string::npos;
    });
  };
  EXPECT_TRUE(has("Prop", "teapot"));
  EXPECT_TRUE(has("mesh", "no mesh named"));
  EXPECT_TRUE(has("Lamp", "laser"));
  // The rest of the file still loads.
  EXPECT_NE(engine::GameObject::find("Lamp"), nullptr);
}

}  // namespace
