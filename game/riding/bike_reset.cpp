// What the bike does when it hits something, reaches the finish, falls out of the world or
// lingers where it must not, and how it is put back on the course. The bike only reports these
// events; the level controller decides on the respawn or reposition and calls back one of the
// two resets here.
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "game/level/game_manager.h"
#include "game/riding/bike_control.h"

namespace game {

namespace {

// A fall out of the world is reported 40 frames after the hit (0.5 a frame up to 20), so the
// player sees the bike go before the dialogue opens.
constexpr float kBoundsDelayStep = 0.5f;
constexpr float kBoundsDelayEnd = 20.0f;
// After a reset the bike stands still at the target for 8 frames before physics takes it again.
constexpr int kKinematicHoldFrames = 8;
// Seconds the bike may stay inside a "ContBounds" volume.
constexpr float kContBoundsLimit = 5.0f;
// The righting check outside a level: slower than this (game speed units), on its side or nose
// (an angle strictly between these, degrees) for this long (s), it is lifted and set upright.
constexpr float kRightingSpeed = 5.0f;
constexpr float kTippedFrom = 60.0f;
constexpr float kTippedTo = 300.0f;
constexpr float kRightingTime = 3.0f;
constexpr float kRightingLift = 3.0f;  // m

Game_Manager* level_of(const engine::Handle<engine::GameObject>& game_manager) {
  engine::GameObject* o = game_manager.get();
  return o ? o->get_component<Game_Manager>() : nullptr;
}

bool tipped(float angle) { return angle > kTippedFrom && angle < kTippedTo; }

}  // namespace

void BikeControl::on_collision_enter(const engine::Collision& collision) {
  if (!collision.collider) return;
  const engine::GameObject& other = collision.collider->game_object();
  if (other.compare_tag("WorldBounds")) start_routine(reset_delay());
  if (other.compare_tag("LevelFinish")) {
    // Only a ride in play finishes: a bike that rolls into the finish again once the level is
    // complete (Next lets time run for the way out) must not complete it a second time, which
    // would freeze the world before the menu loads.
    if (Game_Manager* gm = level_of(game_manager);
        gm && gm->current_Status == GameStatus::Game_Play)
      gm->current_Status = GameStatus::Game_Complete;
    return;
  }
  if (engine::AudioSource* s = bikeSounds.lowCrash.get()) {
    s->stop();
    s->play();
  }
}

void BikeControl::on_trigger_stay(engine::Collider& volume) {
  if (!volume.game_object().compare_tag("ContBounds")) return;
  time_ += engine::Time::delta_time();
  if (time_ > kContBoundsLimit)
    if (Game_Manager* gm = Game_Manager::instance.get()) gm->respawn_vehicle();
}

void BikeControl::on_trigger_exit(engine::Collider& volume) {
  if (volume.game_object().compare_tag("ContBounds")) time_ = 0.0f;
}

void BikeControl::wheels_touch_bounds() {
  for (size_t i = 0; i < ground_under_.size() && i < wheels.size(); ++i) {
    engine::WheelCollider* wc = wheels[i].collider.get();
    engine::WheelHit hit;
    engine::Collider* ground = wc && wc->get_ground_hit(hit) ? hit.collider.get() : nullptr;
    if (ground == ground_under_[i].get()) continue;
    ground_under_[i] = ground;
    if (ground && ground->game_object().compare_tag("WorldBounds")) start_routine(reset_delay());
  }
}

engine::Routine BikeControl::reset_delay() {
  float counter = 0.0f;
  while (counter < kBoundsDelayEnd) {
    counter += kBoundsDelayStep;
    co_await engine::wait_seconds(0.0f);
  }
  if (Game_Manager* gm = level_of(game_manager)) gm->respawn_vehicle();
}

void BikeControl::resetCar_at_CheckPoint() {
  reset_to(spawn_point.get());
  resetTime = 0.0f;
}

void BikeControl::resetCarPosition() {
  // Only reposition checkpoints set the reposition point; before the first one the bike goes
  // back to its respawn point instead of nowhere.
  reset_to(reposition_point ? reposition_point.get() : spawn_point.get());
}

void BikeControl::reset_to(engine::GameObject* target) {
  speed = 0.0f;
  currentGear = 0;
  accel = 0.0f;
  if (!target) {
    engine::log::error(game_object().path() + ": no checkpoint to reset the bike to");
  } else {
    if (engine::Rigidbody* body = myRigidbody.get()) body->set_is_kinematic(true);
    const engine::Transform& at = target->transform();
    transform().set_euler_angles(at.euler_angles());
    transform().set_position(at.position());
    start_routine(reset_kinematic());
  }
  if (Game_Manager* gm = level_of(game_manager)) gm->current_Status = GameStatus::Game_Play;
}

engine::Routine BikeControl::reset_kinematic() {
  for (int counter = 0; counter < kKinematicHoldFrames;) {
    ++counter;
    co_await engine::wait_seconds(0.0f);
  }
  if (engine::Rigidbody* body = myRigidbody.get()) {
    body->set_is_kinematic(false);
    // The bike leaves the hold from rest, whatever it carried into the reset.
    body->set_velocity(engine::Vec3{0.0f});
    body->set_angular_velocity(engine::Vec3{0.0f});
  }
  for (WheelComponent& w : wheels)
    if (engine::WheelCollider* wc = w.collider.get()) wc->stop_spin();
}

void BikeControl::ResetCar() {
  engine::Rigidbody* body = myRigidbody.get();
  // A thrown rider's own recovery rights the bike when the rider is back.
  if (spawn_point || crash || !body || body->is_kinematic() || speed >= kRightingSpeed) return;
  const float dt = engine::Time::delta_time();
  const engine::Vec3 e = transform().euler_angles();
  const auto right_if_due = [&] {
    if (resetTime <= kRightingTime) return;
    // Upright on the heading it had, lifted clear of whatever it lies on.
    transform().set_euler_angles({0.0f, e.y, 0.0f});
    transform().set_position(transform().position() + engine::Vec3{0.0f, kRightingLift, 0.0f});
    resetTime = 0.0f;
  };
  if (tipped(e.z)) {
    resetTime += dt;
    right_if_due();
  }
  if (tipped(e.x)) {
    resetTime += dt;
    right_if_due();
  }
}

}  // namespace game
