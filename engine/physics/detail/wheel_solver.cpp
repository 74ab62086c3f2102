#include "engine/physics/detail/wheel_solver.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

float spring_impulse_step(float& accumulated, float error, float rate, float spring, float damper,
                          float inverse_mass, float dt) {
  const float soft = spring * dt + damper;  // N·s/m: force per m/s of compression speed, implicit
  float delta =
      (dt * (spring * error + soft * rate) - accumulated) / (1.0f + dt * soft * inverse_mass);
  if (accumulated + delta < 0.0f) delta = -accumulated;  // a suspension never pulls
  accumulated += delta;
  return delta;
}

float clamp_accumulated(float& accumulated, float delta, float limit) {
  const float before = accumulated;
  accumulated = std::clamp(accumulated + delta, -limit, limit);
  return accumulated - before;
}

DriveImpulses solve_drive_line(float v, float spin, float r, float inertia, float w,
                               float tyre_limit, float brake_limit, float& tyre_total,
                               float& brake_total) {
  DriveImpulses out;
  // First with the wheel held: the tyre takes what stops the contact (up to
  // its limit) and the brake what then stops the wheel.
  float tyre_try = tyre_total;
  const float tyre = clamp_accumulated(tyre_try, v / std::max(w, 1e-9f), tyre_limit);
  const float hold = -spin * inertia - tyre * r;
  if (std::fabs(brake_total + hold) <= brake_limit) {
    tyre_total = tyre_try;
    brake_total += hold;
    return {tyre, hold};
  }
  // The brake slips at its limit, and the tyre works against a turning wheel.
  out.brake = clamp_accumulated(brake_total, hold, brake_limit);
  const float turning = spin + out.brake / inertia;
  out.tyre = clamp_accumulated(tyre_total, (v - turning * r) / (w + r * r / inertia), tyre_limit);
  return out;
}

float forward_slip(float ground_speed, float surface_speed, float floor) {
  const float d = std::max({std::fabs(ground_speed), std::fabs(surface_speed), floor});
  return (ground_speed - surface_speed) / d;
}

float sideways_slip(float lateral_speed, float ground_speed, float floor) {
  return lateral_speed / std::max(std::fabs(ground_speed), floor);
}

float grip_coefficient(const WheelFrictionCurve& curve, float slip, float contact_speed,
                       bool driven, float hold_speed) {
  const float mu = curve.evaluate(slip);
  if (driven || hold_speed <= 0.0f || contact_speed >= hold_speed) return mu;
  const float hold =
      std::max(0.0f, curve.extremum_value * curve.stiffness) * (1.0f - contact_speed / hold_speed);
  return std::max(mu, hold);
}

}  // namespace engine::physics_detail
