// Transforms: placing an object at a world pose in one call, under parents that are moved,
// turned and scaled.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "tests/support/runtime_fixture.h"

namespace {

using namespace engine;
using testing_support::RuntimeTest;

using Transforms = RuntimeTest;

// A chain of three parents with uneven scales and turns, and a child at its end.
Transform& chain_with_child(const char* name) {
  Transform* parent = nullptr;
  const Vec3 offsets[] = {{3.5f, -1.25f, 7.0f}, {0.3f, 1.1f, -0.45f}, {-0.2f, 0.05f, 0.6f}};
  const Vec3 turns[] = {{10.0f, 37.0f, -5.0f}, {-21.0f, 3.0f, 44.0f}, {80.0f, -12.0f, 7.5f}};
  const Vec3 scales[] = {{1.0f, 1.0f, 1.0f}, {1.3f, 0.7f, 2.0f}, {0.9f, 1.0f, 1.1f}};
  for (int i = 0; i < 3; ++i) {
    Transform& t = GameObject::create(name)->transform();
    t.set_parent(parent, false);
    t.set_local_position(offsets[i]);
    t.set_local_euler_angles(turns[i]);
    t.set_local_scale(scales[i]);
    parent = &t;
  }
  Transform& child = GameObject::create(name)->transform();
  child.set_parent(parent, false);
  return child;
}

// The recorded rides depend on every bit of a placed limb: placing in one call must land on
// exactly the local pose that setting the position and then the rotation gives.
TEST_F(Transforms, PlacingAtAWorldPoseMatchesPositionThenRotationExactly) {
  Transform& one_call = chain_with_child("One");
  Transform& two_calls = chain_with_child("Two");
  Transform& root = GameObject::create("Root")->transform();
  const struct {
    Vec3 position;
    Vec3 turn;
  } poses[] = {
      {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {{4.1f, -0.3f, 7.7f}, {33.0f, -71.0f, 12.0f}},
      {{-120.25f, 18.0f, 0.001f}, {179.0f, 5.0f, -90.0f}},
  };
  for (const auto& p : poses) {
    const Quat q = euler(p.turn);
    const uint64_t before = one_call.change_count();
    const uint64_t root_before = one_call.root()->subtree_change_count();
    one_call.set_position_and_rotation(p.position, q);
    two_calls.set_position(p.position);
    two_calls.set_rotation(q);
    EXPECT_EQ(one_call.local_position(), two_calls.local_position());
    EXPECT_EQ(one_call.local_rotation(), two_calls.local_rotation());
    EXPECT_GT(one_call.change_count(), before) << "a placement counts as a change";
    EXPECT_GT(one_call.root()->subtree_change_count(), root_before);
  }
  // Without a parent the pose is taken as it is, the rotation normalised.
  root.set_position_and_rotation({1.0f, 2.0f, 3.0f}, Quat{2.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_EQ(root.local_position(), (Vec3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(root.local_rotation(), (Quat{1.0f, 0.0f, 0.0f, 0.0f}));
}

}  // namespace
