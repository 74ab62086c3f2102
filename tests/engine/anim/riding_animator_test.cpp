// The rider's animator: two-bone reaching, the riding pose's stances and the goal pass.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/two_bone_ik.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "tests/support/runtime_fixture.h"

namespace {

using engine::Limb;
using engine::Vec3;

TEST(TwoBoneIk, ReachesWhatLiesWithinReachAndStretchesTowardsTheRest) {
  struct Case {
    Vec3 target;
    bool reachable;
  };
  const Vec3 root{0.0f, 1.0f, 0.0f};
  const Vec3 pole{0.0f, 1.0f, 2.0f};  // elbows bend towards +z
  for (const Case& c : {Case{{0.3f, 0.6f, 0.2f}, true}, Case{{0.0f, 0.5f, 0.0f}, true},
                        Case{{0.0f, 0.0f, 2.0f}, false}}) {
    const engine::TwoBoneSolution s = engine::solve_two_bone(root, c.target, 0.4f, 0.5f, pole);
    EXPECT_EQ(s.reached, c.reachable);
    EXPECT_NEAR(glm::length(s.middle - root), 0.4f, 1e-3f);  // the bones keep their lengths
    EXPECT_NEAR(glm::length(s.end - s.middle), 0.5f, 1e-3f);
    if (c.reachable) {
      EXPECT_LT(glm::length(s.end - c.target), 1e-3f);
      EXPECT_GT(s.middle.z, 0.0f);  // bent towards the pole
    } else {
      // Straight along the line to the target, as far as it goes.
      EXPECT_LT(glm::length(glm::normalize(s.end - root) - glm::normalize(c.target - root)), 1e-3f);
    }
  }
}

// Places the left hand on a point during every goal pass.
class Pinner : public engine::Behaviour, public engine::AnimatorIkReceiver {
 public:
  Vec3 point{0.0f};
  float weight = 1.0f;
  int passes = 0;
  void on_animator_ik(engine::Animator& a) override {
    ++passes;
    a.set_ik_position(Limb::left_hand, point);
    a.set_ik_position_weight(Limb::left_hand, weight);
  }
};

class AnimatorTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    figure = engine::GameObject::create("Figure");
    animator = figure->add_component<engine::Animator>();
    auto bone = [&](const char* name) {
      engine::GameObject* o = engine::GameObject::create(name);
      o->transform().set_parent(&figure->transform(), false);
      return engine::Handle<engine::Transform>(&o->transform());
    };
    animator->bones.pelvis = bone("Pelvis");
    animator->bones.torso = bone("Torso");
    animator->bones.head = bone("Head");
    animator->bones.left_upper_arm = bone("UpperArmLeft");
    animator->bones.left_lower_arm = bone("LowerArmLeft");
    animator->bones.right_upper_leg = bone("UpperLegRight");
    animator->bones.right_lower_leg = bone("LowerLegRight");
    pinner = figure->add_component<Pinner>();
    pinner->weight = 0.0f;
  }
  Vec3 local(const engine::Handle<engine::Transform>& bone) const {
    return figure->transform().inverse_transform_point(bone->position());
  }

  engine::GameObject* figure = nullptr;
  engine::Animator* animator = nullptr;
  Pinner* pinner = nullptr;
};

TEST_F(AnimatorTest, SeatedPoseTucksWithSpeedAndStandsOffTheGround) {
  animator->set_bool("grounded", true);
  step();
  const Vec3 seated_neck = local(animator->bones.head);
  const float seated_hips = local(animator->bones.pelvis).y;

  animator->set_float("speed", 150.0f);
  step();
  const Vec3 tucked_neck = local(animator->bones.head);
  EXPECT_LT(tucked_neck.y, seated_neck.y - 0.05f);  // down behind the bars
  EXPECT_GT(tucked_neck.z, seated_neck.z + 0.05f);

  animator->set_bool("grounded", false);
  step(30);  // the stance blends over a sixth of a second
  EXPECT_FLOAT_EQ(animator->stand_weight(), 1.0f);
  EXPECT_GT(local(animator->bones.pelvis).y, seated_hips + 0.1f);  // up on the footrests

  animator->set_float("right", 1.0f);
  animator->set_bool("grounded", true);
  step(30);
  EXPECT_GT(local(animator->bones.head).x, 0.05f);  // leaning into the right turn
}

TEST_F(AnimatorTest, BackingUpTurnsTheHeadAndDropsTheRightFoot) {
  animator->set_bool("grounded", true);
  animator->set_float("speed", 10.0f);
  step();
  const Vec3 foot_forward = animator->limb_end(Limb::right_foot);
  animator->set_float("speed", -10.0f);
  step(60);
  EXPECT_FLOAT_EQ(animator->reverse_weight(), 1.0f);
  EXPECT_LT(animator->limb_end(Limb::right_foot).y, foot_forward.y - 0.3f);  // on the ground
  const Vec3 look = animator->bones.head->rotation() * Vec3{0.0f, 0.0f, 1.0f};
  EXPECT_GT(look.x, 0.5f);  // over the right shoulder
}

TEST_F(AnimatorTest, WeightedGoalsMoveTheHandAndLastOnePass) {
  figure->transform().set_position({5.0f, 1.0f, 0.0f});
  pinner->point = figure->transform().transform_point({-0.3f, 0.2f, 0.6f});
  pinner->weight = 1.0f;
  step();
  EXPECT_EQ(pinner->passes, 1);
  EXPECT_TRUE(animator->limb_reached(Limb::left_hand));
  EXPECT_LT(glm::length(animator->limb_end(Limb::left_hand) - pinner->point), 1e-3f);
  // The lower arm ends at the goal: its base is the elbow, its +y runs to the fist.
  const engine::Transform& forearm = *animator->bones.left_lower_arm;
  const Vec3 fist = forearm.position() + forearm.up() * animator->build.lower_arm;
  EXPECT_LT(glm::length(fist - pinner->point), 1e-3f);

  // Half the weight stops half-way between the pose's own hand and the goal.
  pinner->weight = 0.0f;
  step();
  const Vec3 own = animator->limb_end(Limb::left_hand);
  pinner->weight = 0.5f;
  step();
  EXPECT_LT(glm::length(animator->limb_end(Limb::left_hand) - (own + pinner->point) * 0.5f), 0.02f);

  // Switched off, the animator leaves its bones where they are and calls no one.
  animator->set_enabled(false);
  const Vec3 before = forearm.position();
  figure->transform().set_position({9.0f, 1.0f, 0.0f});
  step(3);
  EXPECT_EQ(pinner->passes, 3);
  EXPECT_LT(glm::length(forearm.position() - before - Vec3{4.0f, 0.0f, 0.0f}), 1e-4f);
}

}  // namespace
