#pragma once
// Scalar and vector helpers with the meanings the game's rules are written in:
// angles in degrees, Lerp clamps its t, MoveTowards never overshoots, LerpAngle
// takes the shorter arc, SmoothDamp is a critically damped spring.
#include <glm/glm.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Color = glm::vec4;  // r, g, b, a in 0 … 1

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

float clamp(float v, float lo, float hi);
int clamp(int v, int lo, int hi);
float clamp01(float v);
float lerp(float a, float b, float t);  // t clamped to 0 … 1
float lerp_unclamped(float a, float b, float t);
float inverse_lerp(float a, float b, float v);  // 0 … 1, 0 when a == b
float move_towards(float current, float target, float max_delta);
// Sign as the game uses it: 1 for zero and positive values, -1 for negative.
float sign(float v);
bool approximately(float a, float b);

// t - floor(t / length) * length: 0 … length for any t.
float repeat(float t, float length);
// Goes 0 → length → 0 as t grows.
float ping_pong(float t, float length);
// Shortest signed difference between two angles, -180 … 180.
float delta_angle(float current, float target);
float lerp_angle(float a, float b, float t);
float move_towards_angle(float current, float target, float max_delta);

// Critically damped approach to target; velocity is the caller's state (units per second).
// smooth_time in seconds; max_speed limits the rate of change; dt the frame time.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float max_speed,
                  float dt);
float smooth_damp_angle(float current, float target, float& velocity, float smooth_time,
                        float max_speed, float dt);
Vec3 smooth_damp(Vec3 current, Vec3 target, Vec3& velocity, float smooth_time, float max_speed,
                 float dt);

Vec3 lerp(Vec3 a, Vec3 b, float t);  // t clamped
Vec3 move_towards(Vec3 current, Vec3 target, float max_delta);
Color lerp(Color a, Color b, float t);  // t clamped
float magnitude(Vec3 v);
Vec3 normalized(Vec3 v);  // zero for a zero vector
// Unsigned angle between two vectors in degrees.
float angle_between(Vec3 a, Vec3 b);
Vec3 project_on_plane(Vec3 v, Vec3 normal);

}  // namespace engine
