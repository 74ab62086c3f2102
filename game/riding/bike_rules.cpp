/*
 * Computes the numbers of one physics step or frame for the bike and its chase camera, holding no
 * state of its own: whatever must last comes in as an argument and goes back by return value or
 * reference. Most smoothing moves a fixed share of the remaining gap per call, so those rates
 * depend on how often the caller runs them. The rules meet through shared values: brake_stage
 * zeroes the wanted revolutions that drive_torque tests, and the throttle returned by
 * reverse_latch decides whether a wheel drives or brakes.
 */
#include "game/riding/bike_rules.h"

#include <algorithm>
#include <cmath>

namespace game::bike {

using engine::clamp;
using engine::lerp;
using engine::move_towards;

float next_wanted_rpm(float wanted_rpm, float accel) {
  // From rest at full throttle this gives 550, then 1045, closing in on 5500.
  return accel * kRpmScale * 0.1f + wanted_rpm * 0.9f;
}

float next_motor_rpm(float motor_rpm, float feedback_sum, int feedback_count, float gear_ratio) {
  // A count of 0 or 1 skips the division, which also rules out dividing by zero.
  const float feedback = feedback_count < 2 ? feedback_sum : feedback_sum / float(feedback_count);
  // The absolute value keeps the revolutions positive when the ratio or the wheel's rpm is
  // negative.
  float rpm = motor_rpm * 0.95f + std::fabs(feedback * gear_ratio) * 0.05f;
  if (rpm > kRpmScale) rpm = kRpmAfterCutOff;
  return rpm;
}

float engine_feedback(bool neutral, bool brake, int gear, float accel, float idle_rpm,
                      float wheel_rpm) {
  // In neutral the wheel is ignored and the engine answers the throttle alone.
  if (neutral) return idle_rpm * 2.0f * accel;
  if (brake && gear <= 1) return accel * idle_rpm;
  return wheel_rpm;
}

int efficiency_band(float motor_rpm, float band_step, int band_count) {
  if (band_count <= 0) return 0;
  // Truncation towards zero, as the band of a negative reading is band 0 after the limit.
  const float raw = band_step != 0.0f ? motor_rpm / band_step : 0.0f;
  // The float is limited before the cast because converting an out-of-range value to int is
  // undefined. 2600 rpm with a step of 250 gives 10.4, so band 10.
  const int band = std::isfinite(raw) ? int(std::clamp(raw, -1.0f, float(band_count))) : 0;
  return std::clamp(band, 0, band_count - 1);
}

float efficiency(std::span<const float> table, float band_step, float motor_rpm) {
  if (table.empty()) return 0.0f;
  return table[size_t(efficiency_band(motor_rpm, band_step, int(table.size())))];
}

DriveTorque drive_torque(const DriveInput& in) {
  DriveTorque out;
  // A wheel already faster than its target gets no drive, and the default brake torque of -1
  // leaves its brake alone. A target zeroed by brake_stage therefore stops the drive on a turning
  // wheel.
  if (std::fabs(in.wheel_rpm) > std::fabs(in.wanted_rpm)) return out;
  if (in.brake || in.accel == 0.0f || in.neutral) return out;
  const bool below_limit = (in.speed < in.limit_forward && in.gear > 0) ||
                           (in.speed < in.limit_backward && in.gear == 0);
  if (below_limit) {
    // If the last result is fed back, a steady 100 N·m gives 100, 190, 271 and so on towards 1000,
    // ten times the input.
    out.motor_torque = in.drive_torque + in.previous_torque * kTorqueCarry;
  } else {
    out.brake_torque = kLimitBrakeTorque;
  }
  return out;
}

float steer_angle(float steer, float max_steer, float speed, float max_steer_angle) {
  // The game's bikes always have a positive limit; a zero one would divide by zero, so it
  // steers nothing instead.
  if (max_steer_angle <= 0.0f) return 0.0f;
  // With a limit of 35 degrees and max_steer_angle 40, a speed of 80 halves full steering to 17.5;
  // below 40 the divisor stays at 1.
  return steer * (max_steer / clamp(speed / max_steer_angle, 1.0f, max_steer_angle));
}

BrakeResult brake_stage(float& slip, float& wanted_rpm, bool brake, float accel, float speed,
                        float slip_brake, float brake_power, bool front) {
  // Negative throttle counts as braking here; reverse drive arrives as positive throttle after
  // reverse_latch has flipped it.
  const bool demand = brake || accel < 0.0f;
  if (!demand) {
    slip = lerp(slip, 1.0f, 0.02f);
    return {BrakeAction::roll, accel == 0.0f ? kCoastBrakeTorque : 0.0f};
  }
  // The hand brake alone works on the rear wheel only.
  if (accel >= 0.0f && front) return {BrakeAction::untouched, 0.0f};
  // The front wheel has already returned under the hand brake alone, so only the rear wheel's call
  // moves the shared slip in that case.
  if (brake && accel > 0.0f)
    slip = lerp(slip, slip_brake, accel * 0.01f);  // throttle against the hand brake: slide
  else if (speed > 1.0f)
    slip = lerp(slip, 1.0f, 0.002f);
  else
    slip = lerp(slip, 1.0f, 0.02f);
  wanted_rpm = 0.0f;
  return {BrakeAction::brake, brake_power};
}

bool shift_up(GearPosition& p, bool automatic, int gear_count) {
  if (p.gear >= gear_count - 1) return false;
  // An automatic box goes from 0 straight to 1, while a manual one passes R, N, 1, 2 with gear
  // staying 0 for the first two.
  if (automatic || p.gear != 0) {
    p.gear += 1;
  } else if (p.neutral) {  // N → 1
    p.gear = 1;
    p.neutral = false;
  } else {  // R → N
    p.neutral = true;
  }
  return true;
}

bool shift_down(GearPosition& p, bool automatic) {
  if (p.gear <= 0 && !p.neutral) return false;
  if (automatic) {
    p.gear -= 1;
  } else if (p.gear == 0) {  // N → R
    p.neutral = false;
  } else if (p.gear >= 2) {
    p.gear -= 1;
  } else {  // 1 → N
    p.gear = 0;
    p.neutral = true;
  }
  return true;
}

GearChange automatic_gear_change(int gear, float accel, float speed, float motor_rpm, bool brake,
                                 float shift_up_rpm, float shift_down_rpm) {
  // The first two rules return whatever the speed, so first gear under negative throttle waits for
  // a speed below 1 and can't fall through to the rpm rules.
  if (gear == 1 && accel < 0.0f) return speed < 1.0f ? GearChange::down : GearChange::none;
  if (gear == 0 && accel > 0.0f) return speed < 5.0f ? GearChange::up : GearChange::none;
  if (motor_rpm > shift_up_rpm && accel > 0.0f && speed > 10.0f && !brake) return GearChange::up;
  // Low revolutions never shift below first gear; only the first rule selects reverse.
  if (motor_rpm < shift_down_rpm && gear >= 2) return GearChange::down;
  return GearChange::none;
}

float reverse_latch(bool& backward, int gear, float speed, float reverse_ratio, float accel) {
  // The latch sets near standstill and survives only in gear 0, so it holds while the bike gathers
  // speed in reverse. With a ratio of -4 the throttle is flipped below a speed of 40; from there
  // on it stays negative, which brake_stage treats as braking.
  if (speed < 1.0f) backward = true;
  if (gear != 0) {
    backward = false;
  } else if (backward && speed < reverse_ratio * -10.0f) {
    return -accel;
  }
  return accel;
}

float brake_light_intensity(float intensity, float accel, float speed) {
  return lerp(intensity, accel < 0.0f || speed < 1.0f ? 8.0f : 0.0f, 0.1f);
}

bool boost_pass(BoostState& s, bool requested, int gear, float speed, float dt) {
  if (requested && gear > 1 && speed > kBoostMinSpeed && s.shifmotor) {
    s.shifting = true;
    // move_towards stops exactly on 0, so the equality test is reliable. Disarming here blocks
    // boost until the reserve passes 20, whereas a boost released early stays armed.
    if (s.powerShift == 0.0f) s.shifmotor = false;  // this is the last pass of the boost
    s.powerShift = move_towards(s.powerShift, 0.0f, dt * 10.0f);
    return true;
  }
  s.shifting = false;
  if (s.powerShift > kBoostRearm) s.shifmotor = true;
  s.powerShift = move_towards(s.powerShift, kBoostFull, dt * 5.0f);
  return false;
}

float handlebar_angle(float steer2, float steer, float max_steer_angle, float dtf) {
  return engine::lerp_angle(steer2, -(steer * max_steer_angle), dtf * 10.0f);
}

float lean_angle(float motor_rotation, float steer2, float max_turn, float speed, float dtf) {
  // At speed 50 a handlebar angle of 20 with max_turn 1.5 aims for a lean of 15 degrees.
  return engine::lerp_angle(motor_rotation, steer2 * max_turn * clamp(speed / 100.0f, 0.0f, 1.0f),
                            dtf * 5.0f);
}

float wheelie_drive_share(float nose_up, float limit, float fade) {
  if (nose_up <= limit) return 1.0f;
  if (fade <= 0.0f) return 0.0f;
  // With limit 30 and fade 10, a nose 35 degrees up keeps half the drive.
  return clamp(1.0f - (nose_up - limit) / fade, 0.0f, 1.0f);
}

float next_wheelie(float wheelie, bool shifting, float speed, float max_wheelie,
                   float speed_wheelie, float dtf) {
  // The limit applies before the rise, so a boosting frame can end slightly above max_wheelie
  // until the next call trims it.
  wheelie = clamp(wheelie, 0.0f, max_wheelie);
  if (shifting) return wheelie + speed_wheelie * dtf / (std::max(speed, kBoostMinSpeed) / 50.0f);
  return move_towards(wheelie, 0.0f, speed_wheelie * 2.0f * dtf * 1.3f);
}

float flip_roll(float world_z) { return world_z > 90.0f && world_z < 270.0f ? 180.0f : 0.0f; }

float engine_pitch(float motor_rpm, float idle_rpm, float shift_up_rpm) {
  const float span = shift_up_rpm - idle_rpm;
  if (span == 0.0f) return 1.0f;  // a broken tuning plays the engine at its floor
  // Pitch is 1.2 at idle and 2.2 at the upshift point.
  return clamp((motor_rpm - idle_rpm) / span + 1.2f, 1.0f, 10.0f);
}

EngineMix engine_mix(EngineMix v, float pitch, float pitch_delay, float shift_time, int gear,
                     float accel) {
  EngineMix out;
  // The clamp in engine_pitch returns exactly 1 at its floor, which selects the idle mix, as gear
  // 0 does.
  if (pitch != 1.0f && gear != 0) {
    out.idle = lerp(v.idle, 1.8f - pitch, 0.1f);
    // A running shift hold fades towards the low layer even with the throttle open, so a gear
    // change is heard as a drop.
    const bool on_throttle = (pitch > pitch_delay || accel > 0.0f) && shift_time == 0.0f;
    out.low = lerp(v.low, on_throttle ? 0.0f : 1.0f, 0.2f);
    out.high = lerp(v.high, on_throttle ? 1.0f : 0.0f, 0.2f);
    out.set_pitch = true;
  } else {
    out.idle = lerp(v.idle, 1.0f, 0.1f);
    out.low = lerp(v.low, 0.5f, 0.1f);
    out.high = lerp(v.high, 0.0f, 0.1f);
  }
  return out;
}

SurfaceEffect choose_surface_effect(bool dusty, float speed, bool brake, float side_slip,
                                    float accel, bool rear) {
  // Dust is tested first, so on dusty ground above speed 5 a sideways slide without the brake
  // still raises dust, not smoke.
  if (dusty && speed > 5.0f && !brake) return SurfaceEffect::dust;
  if (brake || std::fabs(side_slip) > 0.6f) {
    if (speed <= 1.0f) return SurfaceEffect::fade;
    if (accel < 0.0f || rear) return SurfaceEffect::skid;
    return SurfaceEffect::keep;
  }
  return SurfaceEffect::fade;
}

bool wants_skid_clip(bool brake, float side_slip, float speed) {
  // The slip threshold is lower than the 0.6 for smoke: a slip of 0.55 picks the skid clip with no
  // skid effect.
  return (brake || std::fabs(side_slip) > 0.5f) && speed > 1.0f;
}

float chase_yaw(float current, float wanted, float rate, float dt) {
  return engine::lerp_angle(current, wanted, rate * dt);
}

engine::Vec3 chase_position(engine::Vec3 target, float yaw, float distance, float height_y) {
  const float r = yaw * engine::kDeg2Rad;
  // Yaw 0 puts the camera at lower z and yaw 90 at lower x; the target's own height is ignored.
  return {target.x - distance * std::sin(r), height_y, target.z - distance * std::cos(r)};
}

}  // namespace game::bike
