// Quality levels as a player meets them: what each level leaves out, and the first launch's
// measurement that settles on a level or gives way to the player's own choice.
#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using engine::Color;
using engine::Vec3;
using render_test::WindowedRenderTest;

TEST_F(WindowedRenderTest, LowLevelsSeeLessFarAndMakeFewerParticles) {
  add_camera({0.0f, 2.0f, 0.0f})->far_clip_plane = 1000.0f;
  // Beyond the sight of level 0 (150 m) but well within the camera's own.
  add_mesh("box", {0.0f, 2.0f, 300.0f}, Color{1.0f, 0.0f, 0.0f, 1.0f}, Vec3{20.0f});
  auto* dust = engine::GameObject::create("Dust");
  dust->transform().set_position({0.0f, 1.0f, 10.0f});
  auto* ps = dust->add_component<engine::ParticleSystem>();
  ps->rate_over_time = 600.0f;
  ps->start_lifetime = 5.0f;
  ps->max_particles = 200;

  struct Case {
    int level;
    bool far_box_drawn;
  };
  for (Case c : {Case{0, false}, Case{5, true}}) {
    SCOPED_TRACE(testing::Message() << "quality " << c.level);
    render().set_quality_level(c.level);
    ps->clear();
    step(60);
    EXPECT_EQ(render().stats().visible_renderers, c.far_box_drawn ? 1 : 0);
    const float share = engine::quality_level_settings(c.level).particle_share;
    EXPECT_LE(ps->particle_count(), int(200 * share + 0.5f));
    EXPECT_GE(ps->particle_count(), int(200 * share) - 1);
  }
}

TEST_F(WindowedRenderTest, FirstLaunchPickSettlesOnALevelThePlayerThenKeeps) {
  add_camera({0.0f, 2.0f, -5.0f});
  add_mesh("box", {0.0f, 1.0f, 3.0f}, Color{0.5f, 0.5f, 0.5f, 1.0f});
  render().set_quality_level(5);
  int calls = 0, settled_on = -1;
  render().pick_quality([&](int level) {
    ++calls;
    settled_on = level;
  });
  // Each level is measured for at most 80 frames; six levels cover every machine.
  for (int i = 0; i < 6 * 90 && render().picking_quality(); ++i) step();
  EXPECT_FALSE(render().picking_quality());
  ASSERT_EQ(calls, 1);
  EXPECT_GE(settled_on, 0);
  EXPECT_LE(settled_on, 5);
  EXPECT_EQ(render().quality_level(), settled_on);
}

TEST_F(WindowedRenderTest, PlayersChoiceEndsTheFirstLaunchPick) {
  add_camera({0.0f, 2.0f, -5.0f});
  render().set_quality_level(4);
  int calls = 0;
  render().pick_quality([&](int) { ++calls; });
  step(5);
  engine::Application::set_quality_level(1);
  step(200);
  EXPECT_FALSE(render().picking_quality());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(render().quality_level(), 1);
}

}  // namespace
