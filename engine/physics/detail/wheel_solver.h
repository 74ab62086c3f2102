#pragma once
// The numerical pieces of the wheel model, free of the engine so they can be
// checked on their own.
#include "engine/physics/wheel_friction_curve.h"

namespace engine::physics_detail {

// One sequential-impulse pass of an implicit (backward Euler) spring-damper
// that can only push. The force at the end of the step is
//   F = spring · (error + rate' · dt) + damper · rate'
// with rate' the compression speed after every impulse of the step, so the
// impulse of the whole step must equal dt · F. Each pass moves `accumulated`
// (N·s, the impulse applied so far this step) towards that and returns the
// increment to apply now.
//   error:   compression beyond the spring's rest point (m, positive compressed)
//   rate:    current compression speed (m/s, positive while compressing)
//   inverse_mass: how much one N·s of impulse slows the compression (1/kg)
float spring_impulse_step(float& accumulated, float error, float rate, float spring, float damper,
                          float inverse_mass, float dt);

// Adds `delta` to `accumulated`, keeping the sum within ±limit; returns the part
// of `delta` that was kept.
float clamp_accumulated(float& accumulated, float delta, float limit);

// The impulses of one pass of the drive line of a wheel on the ground: the
// tyre (N·s, along the rolling direction, on the ground; the body gets the
// opposite) and the brake (N·m·s, on the wheel's spin).
struct DriveImpulses {
  float tyre = 0.0f;
  float brake = 0.0f;
};

// Solves brake and tyre together for one wheel, as a pair: first as if the
// brake held the wheel and the tyre stuck to the ground; where that needs more
// than a limit allows, the limited one is saturated and the other solved
// again. Solving them one after the other instead lets a light wheel, spun
// back and forth between brake and tyre, absorb most of each pass, and a
// braked vehicle creeps.
//   ground_speed:  speed of the body's contact point over the ground along the
//                  rolling direction (m/s)
//   spin:          the wheel's spin (rad/s, positive rolling forward)
//   inverse_mass:  how much 1 N·s at the contact changes ground_speed (1/kg)
//   tyre_limit, brake_limit: the most either may pass in this step (N·s, N·m·s)
//   tyre_total, brake_total: what each has passed so far this step
// Returns the increments to apply now (and adds them to the totals).
DriveImpulses solve_drive_line(float ground_speed, float spin, float radius, float inertia,
                               float inverse_mass, float tyre_limit, float brake_limit,
                               float& tyre_total, float& brake_total);

// Slip along the rolling direction: (ground speed − tyre surface speed) over the
// larger of the two, never over less than `floor` (m/s). Braking and locked
// wheels give positive slip (1 when locked), wheelspin negative.
float forward_slip(float ground_speed, float surface_speed, float floor);
// Slip across: sideways speed over forward speed, never over less than `floor`.
float sideways_slip(float lateral_speed, float ground_speed, float floor);

// The friction coefficient a tyre may use this step. Normally the curve's
// value at the slip; when the contact barely moves (below hold_speed, m/s)
// and no motor drives the wheel, the tyre may also hold with up to the curve's
// peak, fading out towards hold_speed: a slow or parked wheel sticks instead of
// creeping at the tiny slip the curve would need.
float grip_coefficient(const WheelFrictionCurve& curve, float slip, float contact_speed,
                       bool driven, float hold_speed);

}  // namespace engine::physics_detail
