/*
 * Scalar, angle and vector helpers for blending, wrapping and moving values step by step. Angles
 * are in degrees, and the angle functions go through delta_angle() to take the short way round.
 * The damping functions keep no state of their own: the caller holds the velocity and passes it
 * back on every call.
 */
#include "engine/math/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float lerp_unclamped(float a, float b, float t) { return a + (b - a) * t; }

// Equal ends give 0 instead of a division by zero. The ends may be in falling order: 15 between 20
// and 10 gives 0.5.
float inverse_lerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  return clamp01((v - a) / (b - a));
}

float move_towards(float current, float target, float max_delta) {
  if (std::fabs(target - current) <= max_delta) return target;
  return current + sign(target - current) * max_delta;
}

// Zero counts as positive, so the result is never 0.
float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

// The tolerance grows with the larger value, with a small fixed floor near zero: at 1000 it is
// about 0.001.
bool approximately(float a, float b) {
  const float scale = std::max(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8.0f);
}

// Negative input wraps upwards: -90 with a length of 360 gives 270. The clamp catches rounding at
// the ends.
float repeat(float t, float length) {
  return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Rises to length and falls back: with a length of 3, 4 gives 2.
float ping_pong(float t, float length) {
  t = repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

// From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
float delta_angle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float lerp_angle(float a, float b, float t) { return a + delta_angle(a, b) * clamp01(t); }

float move_towards_angle(float current, float target, float max_delta) {
  const float d = delta_angle(current, target);
  if (-max_delta < d && d < max_delta) return target;
  return move_towards(current, current + d, max_delta);
}

// The approach of a critically damped spring with angular frequency 2 / smooth_time,
// integrated exactly for this dt through a polynomial fit of exp(-x); the result
// never passes the target.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float max_speed,
                  float dt) {
  smooth_time = std::max(0.0001f, smooth_time);
  const float omega = 2.0f / smooth_time;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float goal = target;
  const float max_change = max_speed * smooth_time;
  // Limits the distance and moves the target closer to match, which caps the speed; goal keeps the
  // real target for the check below.
  const float change = clamp(current - target, -max_change, max_change);
  target = current - change;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  if ((goal - current > 0.0f) == (out > goal)) {
    out = goal;
    // Since out now equals goal the velocity becomes 0, and the test avoids 0 / 0.
    velocity = dt > 0.0f ? (out - goal) / dt : 0.0f;
  }
  return out;
}

float smooth_damp_angle(float current, float target, float& velocity, float smooth_time,
                        float max_speed, float dt) {
  target = current + delta_angle(current, target);
  return smooth_damp(current, target, velocity, smooth_time, max_speed, dt);
}

Vec3 smooth_damp(Vec3 current, Vec3 target, Vec3& velocity, float smooth_time, float max_speed,
                 float dt) {
  smooth_time = std::max(0.0001f, smooth_time);
  const float omega = 2.0f / smooth_time;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vec3 goal = target;
  Vec3 change = current - target;
  const float max_change = max_speed * smooth_time;
  const float len = glm::length(change);
  // Shortens the whole vector, so its direction is kept.
  if (len > max_change && len > 0.0f) change *= max_change / len;
  target = current - change;
  const Vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  Vec3 out = target + (change + temp) * decay;
  // A positive product means that the step went past the goal.
  if (glm::dot(goal - current, out - goal) > 0.0f) {
    out = goal;
    velocity = dt > 0.0f ? (out - goal) / dt : Vec3{0.0f};
  }
  return out;
}

Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
Color lerp(Color a, Color b, float t) { return a + (b - a) * clamp01(t); }

Vec3 move_towards(Vec3 current, Vec3 target, float max_delta) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= max_delta || len == 0.0f) return target;
  return current + d / len * max_delta;
}

float magnitude(Vec3 v) { return glm::length(v); }

Vec3 normalized(Vec3 v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3{0.0f};
}

float angle_between(Vec3 a, Vec3 b) {
  const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine just past 1, where acos gives NaN.
  return std::acos(clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

Vec3 project_on_plane(Vec3 v, Vec3 normal) {
  const float n2 = glm::dot(normal, normal);
  if (n2 < 1e-12f) return v;
  // Dividing by the squared length lets the normal have any length.
  return v - normal * (glm::dot(v, normal) / n2);
}

}  // namespace engine
