// Particle emitters simulate in headless runs too, so game code that turns
// emission on and off can be checked by counting particles.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "tests/support/runtime_fixture.h"

namespace {

using engine::ParticleSystem;
using engine::Vec3;

class ParticleTest : public testing_support::RuntimeTest {
 protected:
  ParticleSystem* make(float rate, float lifetime) {
    auto* o = engine::GameObject::create("Dust");
    auto* p = o->add_component<ParticleSystem>();
    p->rate_over_time = rate;
    p->start_lifetime = lifetime;
    p->start_speed = 2.0f;
    return p;
  }
};

TEST_F(ParticleTest, RateFillsUpToRateTimesLifetimeAndEmissionOffDrainsIt) {
  ParticleSystem* p = make(30.0f, 0.5f);  // 30 per second living half a second: 15 alive
  step(60);
  EXPECT_NEAR(p->particle_count(), 15, 1);
  EXPECT_TRUE(p->is_playing());

  p->emission_enabled = false;
  step(15);  // a quarter second: the older half has died, nothing new came
  EXPECT_NEAR(p->particle_count(), 7, 1);
  step(20);
  EXPECT_EQ(p->particle_count(), 0);

  p->emission_enabled = true;
  p->rate_over_time = 60.0f;
  step(60);
  EXPECT_NEAR(p->particle_count(), 30, 1);
}

TEST_F(ParticleTest, StopLetsParticlesFinishAndBurstsComeWithPlay) {
  ParticleSystem* p = make(0.0f, 1.0f);
  p->burst_count = 12;
  p->looping = false;
  p->duration = 0.5f;
  p->play();
  EXPECT_EQ(p->particle_count(), 12);
  step(40);  // past the cycle: a one-shot emitter stops by itself
  EXPECT_FALSE(p->is_playing());
  EXPECT_EQ(p->particle_count(), 12);
  step(30);
  EXPECT_EQ(p->particle_count(), 0);
  EXPECT_FALSE(p->is_alive());

  p->emit(5);  // a burst on demand, playing or not
  EXPECT_EQ(p->particle_count(), 5);
  p->stop(true);
  EXPECT_EQ(p->particle_count(), 0);
}

TEST_F(ParticleTest, GravityAndSimulationSpaceMoveParticlesAsTheWorldExpects) {
  ParticleSystem* world = make(0.0f, 5.0f);
  world->simulation_space = engine::SimulationSpace::world;
  world->start_speed = 0.0f;
  world->gravity_modifier = 1.0f;
  ParticleSystem* local = make(0.0f, 5.0f);
  local->start_speed = 0.0f;
  world->emit(1);
  local->emit(1);

  // The emitters move away; world particles stay behind, local ones come along.
  world->transform().set_position({10.0f, 0.0f, 0.0f});
  local->transform().set_position({10.0f, 0.0f, 0.0f});
  step(60);  // one second of free fall: down 4.9 m, give or take the step size
  Vec3 fallen = world->world_position(world->particles()[0]);
  EXPECT_NEAR(fallen.x, 0.0f, 1e-4f);
  EXPECT_NEAR(fallen.y, -4.9f, 0.15f);
  Vec3 carried = local->world_position(local->particles()[0]);
  EXPECT_NEAR(carried.x, 10.0f, 1e-4f);
  EXPECT_NEAR(carried.y, 0.0f, 1e-4f);
}

TEST_F(ParticleTest, NothingMovesAtTimeScaleZero) {
  ParticleSystem* p = make(30.0f, 0.5f);
  step(30);
  const int before = p->particle_count();
  engine::Time::set_time_scale(0.0f);
  step(60);
  EXPECT_EQ(p->particle_count(), before);
}

}  // namespace
