/*
 * Moves and emits billboard particles on the CPU; nothing here draws them. Enabling adds the
 * component to the render system and disabling takes it off again. Each simulate step first ages,
 * moves and removes the live particles, then emits new ones, so a newborn stays at age 0 until the
 * next step. Emission by rate and by burst both end in spawn_one, which enforces the cap and draws
 * from one seeded generator, so the order of the draws decides the result.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/math/quaternion.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;  // metres per second squared
// A frame longer than this is simulated as if it were this long, so a stall
// does not fling a burst of particles out at once.
constexpr float kMaxStep = 0.1f;  // seconds
}  // namespace

void ParticleSystem::awake() {
  if (!seeded_) {
    rng_.seed(seed);
    seeded_ = true;
  }
  if (play_on_awake) play();
}

void ParticleSystem::on_enable() { Runtime::current().system<RenderSystem>().add(*this); }

void ParticleSystem::on_disable() {
  if (RenderSystem* rs = RenderSystem::find()) rs->remove(*this);
}

void ParticleSystem::on_destroy() { on_disable(); }

float ParticleSystem::random01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_); }

void ParticleSystem::play() {
  // Code may call this before awake has run, and a burst needs the seeded generator. A restart
  // does not seed again, so its particles differ from the first run's.
  if (!seeded_) {
    rng_.seed(seed);
    seeded_ = true;
  }
  playing_ = true;
  cycle_time_ = 0.0f;
  emit_carry_ = 0.0f;
  if (emission_enabled && burst_count > 0) emit(burst_count);
}

void ParticleSystem::stop(bool clear_particles) {
  playing_ = false;
  if (clear_particles) particles_.clear();
}

void ParticleSystem::emit(int count) {
  for (int i = 0; i < count; ++i) spawn_one();
}

void ParticleSystem::spawn_one() {
  // Rounded up, so that a small share above 0 still leaves room for one particle: a maximum of 10
  // at share 0.25 gives 3.
  const int cap = int(std::ceil(float(std::max(0, max_particles)) * share_));
  if (int(particles_.size()) >= cap) return;
  // A direction within the cone around +z, spread evenly over its cap.
  float cos_max = std::cos(clamp(cone_angle, 0.0f, 180.0f) * kDeg2Rad);
  // Uniform in the cosine, since equal steps of it cover equal areas of a sphere; a uniform angle
  // would crowd the axis.
  float cos_t = 1.0f - random01() * (1.0f - cos_max);
  float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
  float phi = random01() * 2.0f * kPi;
  Vec3 dir{sin_t * std::cos(phi), sin_t * std::sin(phi), cos_t};
  Vec3 offset{0.0f};
  if (shape_radius > 0.0f) {
    // A point in the ball: a random direction and a cube-root radius.
    Vec3 d{random01() * 2 - 1, random01() * 2 - 1, random01() * 2 - 1};
    offset = normalized(d) * shape_radius * std::cbrt(random01());
  }
  Particle p;
  p.lifetime = std::max(start_lifetime, 1e-3f);
  p.size = start_size;
  p.color = start_color;
  if (simulation_space == SimulationSpace::world) {
    const Transform& t = transform();
    Quat q = t.rotation();
    p.position = t.position() + rotate(q, offset);
    p.velocity = rotate(q, dir) * start_speed;
  } else {
    p.position = offset;
    p.velocity = dir * start_speed;
  }
  particles_.push_back(p);
}

void ParticleSystem::simulate(float dt, float share) {
  share_ = clamp01(share);
  if (dt <= 0.0f) return;
  dt = std::min(dt, kMaxStep);

  // Gravity pulls down in the world; a local system feels it in its own axes.
  Vec3 gravity{0.0f, -kGravity * gravity_modifier, 0.0f};
  if (simulation_space == SimulationSpace::local && gravity_modifier != 0.0f)
    gravity = rotate(inverse(transform().rotation()), gravity);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!playing_) return;
  cycle_time_ += dt;
  if (emission_enabled && rate_over_time > 0.0f) {
    // The fraction carries over: at rate 10, share 1 and steps of 0.04 s it grows 0.4, 0.8, 1.2,
    // then one particle goes and 0.2 stays.
    emit_carry_ += rate_over_time * share_ * dt;
    int n = int(emit_carry_);
    emit_carry_ -= float(n);
    emit(n);
  }
  if (cycle_time_ >= duration) {
    if (looping) {
      // Keeps the overshoot, so cycles do not drift: 5.03 s of a 5 s cycle becomes 0.03. The floor
      // avoids a remainder by zero.
      cycle_time_ = std::fmod(cycle_time_, std::max(duration, 1e-3f));
      if (emission_enabled && burst_count > 0)
        emit(std::max(1, int(std::lround(float(burst_count) * share_))));
    } else {
      playing_ = false;
    }
  }
}

Vec3 ParticleSystem::world_position(const Particle& p) const {
  if (simulation_space == SimulationSpace::world) return p.position;
  return transform().transform_point(p.position);
}

float ParticleSystem::current_size(const Particle& p) const {
  float t = clamp01(p.age / p.lifetime);
  return p.size * lerp(1.0f, end_size, t);
}

Color ParticleSystem::current_color(const Particle& p) const {
  Color c = p.color;
  if (fade_out) c.a *= 1.0f - clamp01(p.age / p.lifetime);
  return c;
}

}  // namespace engine
