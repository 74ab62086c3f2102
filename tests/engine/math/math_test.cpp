// The game's angle and interpolation helpers.
#include <gtest/gtest.h>

#include "engine/math/math.h"
#include "engine/math/quaternion.h"

namespace {

using namespace engine;

TEST(MathHelpers, ScalarHelpersKeepTheirGameMeanings) {
  struct Case {
    float got, want;
  };
  const Case cases[] = {
      {lerp(0.0f, 10.0f, 1.5f), 10.0f},  // t is clamped
      {lerp(0.0f, 10.0f, -1.0f), 0.0f},
      {move_towards(0.0f, 1.0f, 0.3f), 0.3f},
      {move_towards(0.9f, 1.0f, 0.3f), 1.0f},     // never overshoots
      {lerp_angle(350.0f, 10.0f, 0.5f), 360.0f},  // the shorter arc
      {delta_angle(170.0f, -170.0f), 20.0f},
      {move_towards_angle(350.0f, 10.0f, 5.0f), 355.0f},
      {repeat(-1.0f, 360.0f), 359.0f},
      {ping_pong(3.0f, 2.0f), 1.0f},
      {ping_pong(5.0f, 2.0f), 1.0f},
      {clamp(-4.0f, -1.0f, 1.0f), -1.0f},
      {inverse_lerp(10.0f, 20.0f, 15.0f), 0.5f},
      {sign(0.0f), 1.0f},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(cases[i].got, cases[i].want, 1e-4f) << "case " << i;
}

TEST(MathHelpers, SmoothDampApproachesWithoutPassing) {
  float v = 0.0f, x = 0.0f;
  float last = 0.0f;
  for (int i = 0; i < 300; ++i) {
    x = smooth_damp(x, 10.0f, v, 0.3f, 1e9f, 1.0f / 60.0f);
    EXPECT_LE(x, 10.0f);
    EXPECT_GE(x, last);
    last = x;
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  // One smooth time brings a critically damped spring within 60 % of the way.
  v = 0.0f;
  x = 0.0f;
  for (int i = 0; i < 18; ++i) x = smooth_damp(x, 1.0f, v, 0.3f, 1e9f, 1.0f / 60.0f);
  EXPECT_GT(x, 0.55f);
  EXPECT_LT(x, 0.75f);
}

TEST(Rotations, EulerAnglesTurnZThenXThenY) {
  // Pitch down 90° then yaw 90°: forward (+z) ends up pointing down.
  const Quat q = euler(90.0f, 90.0f, 0.0f);
  const Vec3 f = q * Vec3{0, 0, 1};
  EXPECT_NEAR(f.y, -1.0f, 1e-5f);
  // Roll applies first, so right (+x) rolled 90° about z becomes +y, then yaw leaves it up.
  const Vec3 r = euler(0.0f, 90.0f, 90.0f) * Vec3{1, 0, 0};
  EXPECT_NEAR(r.y, 1.0f, 1e-5f);
  // Yaw 90° turns forward to +x.
  EXPECT_NEAR((euler(0, 90, 0) * Vec3{0, 0, 1}).x, 1.0f, 1e-5f);
}

TEST(Rotations, EulerAnglesReadBackIn0To360) {
  const Vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {80, 350, 5}, {0, 180, 0}, {300, 45, 200}};
  for (const Vec3& c : cases) {
    const Vec3 e = to_euler(euler(c));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
    EXPECT_LT(angle_between(euler(e), euler(c)), 1e-2f) << c.x << " " << c.y << " " << c.z;
  }
  const Vec3 e = to_euler(euler(-10, -20, -30));
  EXPECT_NEAR(e.x, 350.0f, 1e-3f);
  EXPECT_NEAR(e.y, 340.0f, 1e-3f);
  EXPECT_NEAR(e.z, 330.0f, 1e-3f);
}

TEST(Rotations, LookRotationPointsForwardWithUpKept) {
  const Quat q = look_rotation(Vec3{1, 0, 0});
  const Vec3 f = q * Vec3{0, 0, 1};
  const Vec3 u = q * Vec3{0, 1, 0};
  EXPECT_NEAR(f.x, 1.0f, 1e-5f);
  EXPECT_NEAR(u.y, 1.0f, 1e-5f);
  EXPECT_NEAR(to_euler(q).y, 90.0f, 1e-3f);
}

}  // namespace
