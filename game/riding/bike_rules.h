#pragma once
// The bike's rules as plain functions of numbers: gearbox, revolutions and torque bands, brakes
// and grip, boost reserve, steering limits, brake lights, lean and wheelie, engine-sound mix,
// surface effects and chase-camera yaw. BikeControl, SmoothFollow and the tests call these; none
// of them touches an object, so each rule can be checked on its own.
#include <span>

#include "engine/math/math.h"

namespace game::bike {

// --- fixed values of the physics step ---

// `speed` per metre per second of body velocity: the game's speed unit.
inline constexpr float kSpeedPerVelocity = 2.7f;
// Wanted revolutions per unit of throttle (rpm), and the engine's cut-off (rpm).
inline constexpr float kRpmScale = 5500.0f;
// Revolutions the engine falls back to when it passes the cut-off (rpm).
inline constexpr float kRpmAfterCutOff = 5200.0f;
// Brake torque on a wheel while coasting with the throttle exactly 0 (N·m): engine braking.
inline constexpr float kCoastBrakeTorque = 3000.0f;
// Brake torque on the driven wheel at or past the gear's speed limit (N·m).
inline constexpr float kLimitBrakeTorque = 2000.0f;
// Share of the previous motor torque kept in the new one: torque builds up over a few steps.
inline constexpr float kTorqueCarry = 0.9f;
// Boost fires only above this `speed`; also the emitters' rate while it fires (particles/s).
inline constexpr float kBoostMinSpeed = 50.0f;
inline constexpr float kBoostEmission = 50.0f;
// A spent reserve re-arms once it refills past this; a full reserve is 100.
inline constexpr float kBoostRearm = 20.0f;
inline constexpr float kBoostFull = 100.0f;
// Angular drag of the body (1/s): wheels on the ground, both airborne, crashed on the ground.
inline constexpr float kGroundAngularDrag = 10.0f;
inline constexpr float kAirAngularDrag = 1.0f;
inline constexpr float kCrashAngularDrag = 0.0f;
// Centre of mass while both wheels are airborne (m, body frame), and the downward force added
// in each airborne wheel pass (N, world y): the bike noses over and drops back quickly.
inline constexpr engine::Vec3 kAirCentreOfMass{0.0f, 0.2f, 0.0f};
inline constexpr float kAirDownForce = -10000.0f;
// How far below the centre of mass, along the body's down axis, that push acts (m). Off the
// centre it also turns the body back towards level like a slow pendulum (a quarter swing in
// about 1 s), so that a bike leaving a kicker nose-up comes down on both wheels instead of
// slamming its rear wheel in and flipping over its front. Much further below, the swing
// overshoots within one jump and lands nose-first.
inline constexpr float kAirPushBelow = 0.25f;

// --- speed, revolutions, torque ---

// The game's speed of a body moving at `velocity_magnitude` metres per second.
inline float speed_of(float velocity_magnitude) { return velocity_magnitude * kSpeedPerVelocity; }

// One step of the smoothed wheel-revolution target (rpm); settles at 5500 × throttle.
float next_wanted_rpm(float wanted_rpm, float accel);

// One step of the engine revolutions (rpm) from the step's feedback: the sum of the driven
// wheels' feedback when fewer than two reported, their mean otherwise. Past 5500 the engine
// cuts back to 5200.
float next_motor_rpm(float motor_rpm, float feedback_sum, int feedback_count, float gear_ratio);

// The engine feedback of the driven wheel (rpm) from the gearbox state and the wheel's rpm.
float engine_feedback(bool neutral, bool brake, int gear, float accel, float idle_rpm,
                      float wheel_rpm);

// Index into the efficiency table for `motor_rpm`, limited to the table.
int efficiency_band(float motor_rpm, float band_step, int band_count);
// The table value for `motor_rpm` (0 for an empty table).
float efficiency(std::span<const float> table, float band_step, float motor_rpm);

// The driven wheel's torques for stage 12 (N·m). `brake_torque` < 0 means "leave it".
struct DriveTorque {
  float motor_torque = 0.0f;
  float brake_torque = -1.0f;
};
struct DriveInput {
  float wheel_rpm = 0.0f;  // the wheel collider's rpm
  float wanted_rpm = 0.0f;
  float previous_torque = 0.0f;  // the wheel's motor torque before this stage (N·m)
  float drive_torque = 0.0f;     // T of this step (N·m)
  float speed = 0.0f;
  float accel = 0.0f;
  bool brake = false;
  bool neutral = false;
  int gear = 0;
  float limit_forward = 220.0f;
  float limit_backward = 60.0f;
};
DriveTorque drive_torque(const DriveInput& in);

// Front wheel steering angle (degrees) for a wheel whose limit is `max_steer` degrees: the full
// limit up to a `speed` of `max_steer_angle`, falling off in proportion above it.
float steer_angle(float steer, float max_steer, float speed, float max_steer_angle);

// --- brakes and grip (stage 9 c) ---

enum class BrakeAction {
  roll,      // no brake demand: coast torque or free roll, spin angle stored
  brake,     // brake demand: brake torque, wanted rpm 0, spin angle frozen
  untouched  // hand brake alone on the front wheel: nothing changes
};
struct BrakeResult {
  BrakeAction action = BrakeAction::untouched;
  float brake_torque = 0.0f;  // N·m, for roll and brake
};
// Applies the brake stage for one wheel: blends the shared `slip` and clears `wanted_rpm` where
// the wheel brakes, and says what the wheel's brake torque becomes.
BrakeResult brake_stage(float& slip, float& wanted_rpm, bool brake, float accel, float speed,
                        float slip_brake, float brake_power, bool front);

// --- gearbox ---

struct GearPosition {
  int gear = 0;          // index into the ratios, 0 = reverse (or neutral on a manual box)
  bool neutral = false;  // neutral engaged (manual gearbox only)
};
// The gearbox moves of ShiftUp and ShiftDown, without the delay; false when refused.
bool shift_up(GearPosition& p, bool automatic, int gear_count);
bool shift_down(GearPosition& p, bool automatic);

// Game seconds after a change before the next one is accepted, and the engine-sound hold.
inline constexpr float kShiftUpDelay = 1.0f;
inline constexpr float kShiftDownDelay = 0.1f;
inline constexpr float kShiftUpHold = 1.0f;
inline constexpr float kShiftDownHold = 2.0f;

enum class GearChange { none, up, down };
// The automatic gearbox's decision for one step (first matching rule only).
GearChange automatic_gear_change(int gear, float accel, float speed, float motor_rpm, bool brake,
                                 float shift_up_rpm, float shift_down_rpm);

// The reverse latch: updates `backward` and returns the throttle the rest of the step uses.
float reverse_latch(bool& backward, int gear, float speed, float reverse_ratio, float accel);

// --- controls and lights ---

// Steering moves at most this far per physics step towards its input.
inline constexpr float kTouchSteerRate = 0.07f;
inline constexpr float kKeyboardSteerRate = 0.1f;

// Brake-light intensity after one step: towards 8 while braking or nearly at rest, else 0.
float brake_light_intensity(float intensity, float accel, float speed);

// --- boost (stage 9 e, which runs twice per step) ---

struct BoostState {
  float powerShift = kBoostFull;  // reserve, 0 … 100
  bool shifmotor = false;         // armed
  bool shifting = false;          // firing in this pass
};
// One boost pass; returns whether boost fires in it.
bool boost_pass(BoostState& s, bool requested, int gear, float speed, float dt);

// --- lean, wheelie, upright hold (every frame) ---

// The handlebar's smoothed angle (degrees) after one frame.
float handlebar_angle(float steer2, float steer, float max_steer_angle, float dtf);
// The visible lean (degrees) after one frame: full lean is `maxTurn` × handlebar at `speed` 100.
float lean_angle(float motor_rotation, float steer2, float max_turn, float speed, float dtf);
// The front lift (degrees) after one frame. While boosting the lift rises by
// `speed_wheelie` × dtf / (speed / 50); the divisor never drops below 1, so a stale boost flag
// at `speed` 0 (just after a reset) lifts no faster than at the boost threshold.
// Steps with both wheels off after which a wheelie has become a jump (0.1 s).
inline constexpr int kWheelieHopSteps = 5;

// Share of the drive left to a bike on its rear wheel alone whose nose is `nose_up` degrees over
// the ground: all of it up to `limit`, none from `limit` + `fade` on, in a straight line between.
float wheelie_drive_share(float nose_up, float limit, float fade);

float next_wheelie(float wheelie, bool shifting, float speed, float max_wheelie,
                   float speed_wheelie, float dtf);
// 180 when the body's world roll (degrees, 0 … 360) says it lies upside down, else 0.
float flip_roll(float world_z);

// --- engine sound and surface effects ---

float engine_pitch(float motor_rpm, float idle_rpm, float shift_up_rpm);

struct EngineMix {
  float idle = 0.0f, low = 0.0f, high = 0.0f;  // volumes, 0 … 1
  bool set_pitch = false;                      // the low and high layers take the new pitch
};
// The three layers' volumes after one step (each read back through the source's 0 … 1 limit).
EngineMix engine_mix(EngineMix volumes, float pitch, float pitch_delay, float shift_time, int gear,
                     float accel);

enum class SurfaceEffect {
  dust,  // rolling dust: emission on, volume 0.5
  skid,  // skid smoke: emission on, volume by speed
  keep,  // a front wheel skidding with the throttle open keeps what it had
  fade   // emission off, the sound fades
};
SurfaceEffect choose_surface_effect(bool dusty, float speed, bool brake, float side_slip,
                                    float accel, bool rear);
// Whether the skid clip rather than the rolling clip belongs on the wheel's sound.
bool wants_skid_clip(bool brake, float side_slip, float speed);

// --- chase camera ---

// The camera's yaw after one frame: towards `wanted` the short way by rate × dt (degrees).
float chase_yaw(float current, float wanted, float rate, float dt);
// Where the camera stands: `distance` behind `target` along `yaw`, at `height_y`.
engine::Vec3 chase_position(engine::Vec3 target, float yaw, float distance, float height_y);

}  // namespace game::bike
