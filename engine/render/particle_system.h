#pragma once
// A billboard particle emitter. Particles leave the object's position along
// its forward axis (+z) within a cone, fly at a start speed, fall under a
// share of gravity and die after their lifetime, shrinking or fading as set.
// The simulation runs in the render system's animate step with the frame's
// game time (so it stops at time scale 0, and runs headless too, where the
// particles are counted but not drawn).
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

// Where particles live once emitted: `local` ones move with the emitter's
// object, `world` ones stay where they were let go (trails, dust).
enum class SimulationSpace { local, world };

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec3 position{0.0f};  // metres, in the simulation space
    Vec3 velocity{0.0f};  // metres per second, in the simulation space
    float age = 0.0f;     // seconds
    float lifetime = 1.0f;
    float size = 1.0f;  // metres across at birth
    Color color{1.0f};
  };

  bool play_on_awake = true;
  bool looping = true;
  float duration = 5.0f;         // seconds of one emission cycle
  bool emission_enabled = true;  // emission on/off; live particles finish either way
  float rate_over_time = 10.0f;  // particles per second while emitting
  int burst_count = 0;           // particles let go at once at the start of each cycle
  Color start_color{1.0f, 1.0f, 1.0f, 1.0f};
  float start_size = 0.3f;        // metres across
  float start_speed = 2.0f;       // metres per second
  float start_lifetime = 1.0f;    // seconds
  float gravity_modifier = 0.0f;  // share of 9.81 m/s² pulling down
  float cone_angle = 20.0f;       // degrees: half opening of the emission cone
  float shape_radius = 0.0f;      // metres: particles start anywhere within this sphere
  float end_size = 1.0f;          // size at death as a share of the start size
  bool fade_out = true;           // alpha falls to 0 over the lifetime
  bool additive = false;          // glow (adds light) instead of covering
  SimulationSpace simulation_space = SimulationSpace::local;
  int max_particles = 500;
  uint32_t seed = 1;  // same seed, same particles: replays look the same

  template <class F>
  void fields(F& f) {
    f("play_on_awake", play_on_awake);
    f("looping", looping);
    f("duration", duration);
    f("emission_enabled", emission_enabled);
    f("rate_over_time", rate_over_time);
    f("burst_count", burst_count);
    f("start_color", start_color);
    f("start_size", start_size);
    f("start_speed", start_speed);
    f("start_lifetime", start_lifetime);
    f("gravity_modifier", gravity_modifier);
    f("cone_angle", cone_angle);
    f("shape_radius", shape_radius);
    f("end_size", end_size);
    f("fade_out", fade_out);
    f("additive", additive);
    f("simulation_space", simulation_space);
    f("max_particles", max_particles);
    f("seed", seed);
  }

  // Starts (or restarts) a cycle: its burst goes now, the rate runs from now.
  void play();
  // Stops emitting; with `clear` the live particles go too, else they finish.
  void stop(bool clear = false);
  bool is_playing() const { return playing_; }
  // Particles are alive or the system is still emitting.
  bool is_alive() const { return playing_ || !particles_.empty(); }
  // Lets go `count` particles now, playing or not.
  void emit(int count);
  void clear() { particles_.clear(); }
  int particle_count() const { return int(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances by dt seconds: ages, moves and emits. The render system calls it,
  // with the quality level's share of the rate, bursts and cap to make (all
  // of them when nothing is drawn, so a headless run is the same at every level).
  void simulate(float dt, float share = 1.0f);

  // A live particle's world position and its current size and colour.
  Vec3 world_position(const Particle& p) const;
  float current_size(const Particle& p) const;
  Color current_color(const Particle& p) const;

 protected:
  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  void spawn_one();
  float random01();

  std::vector<Particle> particles_;
  bool playing_ = false;
  float cycle_time_ = 0.0f;  // seconds into the current cycle
  float emit_carry_ = 0.0f;  // fraction of a particle owed to the next frame
  float share_ = 1.0f;       // of the particles asked for, the share made (quality level)
  std::mt19937 rng_{1};
  bool seeded_ = false;
};

}  // namespace engine
