#pragma once
// The ridable motorbike. It turns an object with a rigid body into a bike on two wheel
// colliders: every physics step it reads the rider's controls, runs the gearbox, brakes, grip,
// boost and engine revolutions and writes torques and steering to its wheels; every frame it
// turns the handlebar, holds the body upright and shows the lean and the wheelie on the visible
// body, which is the only part that ever rolls.
//
// The bike never balances by physics: its body's roll is frozen, and the lean a player sees is
// drawn on `bikeSetting.MainBody` only.
#include <array>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/math/quaternion.h"
#include "game/riding/bike_parts.h"
#include "game/riding/bike_setting.h"

namespace engine {
class Collider;
class Rigidbody;
struct WheelHit;
struct Collision;
}  // namespace engine

namespace game {

// Where the rider's input comes from.
enum class ControlMode {
  simple = 1,  // keyboard and joystick axes
  touch = 2,   // the on-screen pedals and buttons
};

class BikeControl : public engine::Behaviour {
 public:
  // The bike the on-screen controls drive: the first bike set up while no other lives.
  static engine::Handle<BikeControl> instance;

  float time_ = 0.0f;      // seconds spent inside a "ContBounds" volume
  float resetTime = 0.0f;  // seconds on its side counted by the righting check
  engine::Handle<engine::GameObject> spawn_point;       // where a respawn puts the bike
  engine::Handle<engine::GameObject> reposition_point;  // where a reposition puts it
  engine::Handle<engine::GameObject> game_manager;      // the object named "Game_Manager"
  ControlMode controlMode = ControlMode::simple;
  bool activeControl = false;  // while false the bike takes no input at all
  BikeWheels bikeWheels;
  BikeLights bikeLights;
  BikeSounds bikeSounds;
  BikeParticles bikeParticles;
  // Surface-effect object of each wheel (0 front, 1 rear), made on first contact; 2 and 3 spare.
  std::array<engine::Handle<engine::GameObject>, 4> Particle;
  BikeSetting bikeSetting;
  engine::Quat SteerRotation = engine::kIdentity;  // the handlebar's rest rotation (local)
  bool grounded = true;        // the rear wheel touched the ground in the last step
  float MotorRotation = 0.0f;  // visible lean (degrees)
  bool crash = false;          // the rider is off and the bike is loose
  float steer = 0.0f;          // smoothed steering, −1 … 1
  bool brake = false;          // hand brake held
  float slip = 0.0f;           // rear grip divisor: 1 full grip, larger slides more
  bool Backward = false;       // reverse-drive latch
  float steer2 = 0.0f;         // smoothed handlebar angle (degrees)
  float accel = 0.0f;          // throttle, −1 … 1 (negative brakes, or reverses via the latch)
  bool shifmotor = false;      // boost armed
  float curTorque = 100.0f;    // torque factor in use (bikePower or shiftPower)
  float powerShift = 100.0f;   // boost reserve, 0 … 100
  bool shift = false;          // boost requested
  float flipRotate = 0.0f;     // 0, or 180 while the body lies past 90° of roll (degrees)
  float speed = 0.0f;          // body speed × 2.7 (the game's speed unit)
  std::vector<float> efficiencyTable{0.6f,  0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f,  1.0f,
                                     1.0f,  0.95f, 0.8f, 0.7f,  0.6f, 0.5f,  0.45f, 0.4f,
                                     0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
  float efficiencyTableStep = 250.0f;  // rpm per efficiency band
  float shiftDelay = 0.0f;             // level time (s) before which no gear change is accepted
  float Pitch = 0.0f;                  // engine sound pitch
  float PitchDelay = 0.0f;             // pitch of the last step with a gear engaged
  float shiftTime = 0.0f;   // gear-change hold of the engine sound: 1 up, 2 down, −0.1 a step
  int currentGear = 0;      // index into bikeSetting.gears; 0 is reverse
  bool NeutralGear = true;  // neutral engaged (manual gearbox)
  float motorRPM = 0.0f;    // engine revolutions (rpm)
  float wantedRPM = 0.0f;   // smoothed wheel revolution target (rpm)
  float w_rotate = 0.0f;    // wheel spin angle kept while braking (degrees)
  engine::Handle<engine::Rigidbody> myRigidbody;
  bool shifting = false;                            // boost firing in this step
  float Wheelie = 0.0f;                             // front lift of the visible body (degrees)
  engine::Quat deltaRotation1 = engine::kIdentity;  // last local rotation of the visible body
  engine::Quat deltaRotation2 = engine::kIdentity;  // last roll correction of the body
  float accelFwd = 0.0f;                            // forward pedal, 0 … 1
  float accelBack = 0.0f;                           // back pedal, −1 … 0
  float steerAmount = 0.0f;                         // on-screen steering, −1 … 1
  std::vector<WheelComponent> wheels;               // 0 front, 1 rear

  // Gear changes, from the gear keys and the automatic gearbox. A refused change does nothing
  // and plays nothing.
  void ShiftUp();
  void ShiftDown();

  template <class F>
  void fields(F& f) {
    f("time_", time_);
    f("resetTime", resetTime);
    f("spawn_point", spawn_point);
    f("reposition_point", reposition_point);
    f("game_manager", game_manager);
    f("controlMode", controlMode);
    f("activeControl", activeControl);
    f("bikeWheels", bikeWheels);
    f("bikeLights", bikeLights);
    f("bikeSounds", bikeSounds);
    f("bikeParticles", bikeParticles);
    f("Particle", Particle);
    f("bikeSetting", bikeSetting);
    f("SteerRotation", SteerRotation);
    f("grounded", grounded);
    f("MotorRotation", MotorRotation);
    f("crash", crash);
    f("steer", steer);
    f("brake", brake);
    f("slip", slip);
    f("Backward", Backward);
    f("steer2", steer2);
    f("accel", accel);
    f("shifmotor", shifmotor);
    f("curTorque", curTorque);
    f("powerShift", powerShift);
    f("shift", shift);
    f("flipRotate", flipRotate);
    f("speed", speed);
    f("efficiencyTable", efficiencyTable);
    f("efficiencyTableStep", efficiencyTableStep);
    f("shiftDelay", shiftDelay);
    f("Pitch", Pitch);
    f("PitchDelay", PitchDelay);
    f("shiftTime", shiftTime);
    f("currentGear", currentGear);
    f("NeutralGear", NeutralGear);
    f("motorRPM", motorRPM);
    f("wantedRPM", wantedRPM);
    f("w_rotate", w_rotate);
    f("myRigidbody", myRigidbody);
    f("shifting", shifting);
    f("Wheelie", Wheelie);
    f("deltaRotation1", deltaRotation1);
    f("deltaRotation2", deltaRotation2);
    f("accelFwd", accelFwd);
    f("accelBack", accelBack);
    f("steerAmount", steerAmount);
    f("wheels", wheels);
  }

  // Puts the bike at its respawn point (spawn_point), or at its reposition point: still, in gear
  // 0, held kinematic for 8 frames, and the level back in play. A bike that has passed no
  // reposition checkpoint is repositioned at its respawn point.
  void resetCar_at_CheckPoint();
  void resetCarPosition();
  // Rights a bike left lying on its side or nose for 3 s where no respawn point exists (outside
  // a level, where nothing else would put it back on its wheels).
  void ResetCar();

  // The stages of one physics step, in the order fixed_update runs them. Public so that the
  // tests can drive a stage on its own.
  void read_controls();
  void update_brake_lights();
  void automatic_gearbox();
  void apply_reverse_latch();
  // Stage 9 for wheel `index` (0 front, 1 rear); adds the driven wheel's engine feedback.
  void wheel_pass(int index, float dt);
  void update_engine_revs();
  void drive_wheels();
  void engine_sound();
  // The frame work: gear keys, then handlebar, lean, wheelie and the upright hold.
  void gear_keys();
  void frame_pose(float dtf);
  // The surface effects of wheel `index` on the ground `hit` touches.
  void surface_effects(int index, const engine::WheelHit& hit, float dt);

 protected:
  void awake() override;
  void fixed_update() override;
  void update() override;
  // The debug marker (F3): the bike's box and its riding centre of mass, drawn over the picture.
  void on_gui() override;
  // What the bike hits and where it lingers: the finish, the world's bounds, no-stay areas.
  void on_collision_enter(const engine::Collision& collision) override;
  void on_trigger_stay(engine::Collider& volume) override;
  void on_trigger_exit(engine::Collider& volume) override;

 private:
  // A bike that lands on its wheels on the out-of-bounds ground has left the world as surely as
  // one whose body hits it: each wheel's first step on a "WorldBounds" collider counts as a hit.
  void wheels_touch_bounds();
  engine::Routine reset_delay();
  engine::Routine reset_kinematic();
  void reset_to(engine::GameObject* target);
  WheelComponent SetWheelComponent(engine::Transform* wheel, engine::Transform* axle, bool drive,
                                   float maxSteer);
  void boost_pass(float dt);
  // The share of the drive the wheelie control leaves (1 unless the bike is on its rear wheel
  // with the nose past bikeSetting.wheelieLimit).
  float wheelie_drive_share();
  // The upright hold at the start of every physics step (roll to flipRotate).
  void hold_roll(engine::Rigidbody& body);

  float feedback_sum_ = 0.0f;  // engine feedback of this step (rpm), and its count
  int feedback_count_ = 0;
  float drive_torque_ = 0.0f;   // T of this step (N·m)
  bool both_down_ = false;      // both tyres touched the ground in the last step
  float lift_pitch_ = 0.0f;     // the body's pitch when the front lifted (degrees, nose up)
  int hop_steps_ = 0;           // physics steps in a row with both wheels off since then
  bool on_rear_wheel_ = false;  // a wheelie: the front lifted off while the rear drove
  bool marker_toggled_ = false;
  std::array<engine::Handle<engine::Collider>, 2>
      ground_under_;  // each wheel's last ground  // F3 flips bikeSetting.showNormalGizmos for this
                      // ride
};

}  // namespace game

ENGINE_ENUM_NAMES(game::ControlMode, {game::ControlMode::simple, "simple"},
                  {game::ControlMode::touch, "touch"});
