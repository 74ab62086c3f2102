// The chase camera and its on-screen controls, and the garage camera's glide.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/dial.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/riding/bike_readout.h"
#include "game/riding/smooth_camera_2d.h"
#include "game/riding/smooth_follow.h"
#include "tests/game/riding/ride_fixture.h"

namespace riding_test {
namespace {

using game::BikeControl;
using game::SmoothFollow;

class CameraTest : public RideTest {
 protected:
  SmoothFollow* make_chase(float rotation_damping, float height_damping) {
    engine::GameObject* cam = engine::GameObject::create("Chase");
    // The starting height of 5 matters later: without damping the camera must still be there after
    // 30 frames.
    cam->transform().set_position({0.0f, 5.0f, -10.0f});
    auto* follow = cam->add_component<SmoothFollow>();
    follow->rotationDamping = rotation_damping;
    follow->heightDamping = height_damping;
    return follow;
  }
  engine::GameObject* make_target(const char* name, engine::Vec3 at, float yaw) {
    engine::GameObject* t = engine::GameObject::create(name);
    t->set_tag("Player");
    t->transform().set_position_and_rotation(at, engine::euler(0.0f, yaw, 0.0f));
    return t;
  }
  // Leaves height out because the camera keeps its distance in the ground plane, while its height
  // lags behind.
  static float horizontal_distance(engine::Vec3 a, engine::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
  }
};

TEST_F(CameraTest, FollowsTheTaggedBikeAtAFixedDistanceAndCatchesUpHeightAndYaw) {
  SmoothFollow* follow = make_chase(3.0f, 2.0f);
  engine::GameObject* first = make_target("First", {0, 0, 0}, 170.0f);
  step(1);
  EXPECT_EQ(follow->target.get(), &first->transform());
  step(300);  // settled behind it
  EXPECT_NEAR(follow->transform().euler_angles().y, 170.0f, 0.1f);
  // Swing from 170° to −170° the short way (through 180°), never near 0°.
  first->transform().set_rotation(engine::euler(0.0f, -170.0f, 0.0f));
  engine::Transform& cam = follow->transform();
  for (int i = 0; i < 120; ++i) {
    step(1);
    const float yaw = cam.euler_angles().y;
    // −170° reads as 190° here. The short way stays between 170 and 190, so the band of 165 to 195
    // fails as soon as the camera turns the long way round.
    EXPECT_TRUE(yaw > 165.0f && yaw < 195.0f) << "frame " << i << " yaw " << yaw;
    // Checked in every frame of the swing: only the yaw is damped, and the distance has to be
    // exact even while the camera turns.
    EXPECT_NEAR(horizontal_distance(cam.position(), first->transform().position()),
                follow->distance, 1e-3f);
  }
  EXPECT_NEAR(cam.position().y, follow->height, 0.05f);
  // A jump: the height lags and settles at target y + height.
  first->transform().set_position({0, 4, 0});
  step(1);
  // The target rises by 4 at once. After one frame the camera must still be more than 1 below its
  // final height, which rules out a snap.
  EXPECT_LT(cam.position().y, 4.0f + follow->height - 1.0f);
  step(240);
  EXPECT_NEAR(cam.position().y, 4.0f + follow->height, 0.05f);
  // A new bike bearing the tag is followed from the next frame, without a jump in yaw.
  first->set_active(false);
  engine::GameObject* second = make_target("Second", {50, 0, 0}, 90.0f);
  const float yaw_before = cam.euler_angles().y;
  step(1);
  EXPECT_EQ(follow->target.get(), &second->transform());
  // The new bike faces about 100° away from the old heading. One damped frame may cover only a
  // small part of that.
  EXPECT_LT(std::fabs(engine::delta_angle(yaw_before, cam.euler_angles().y)), 10.0f);
  // Position isn't damped in the plane: the camera is at the right distance from a bike 50 units
  // away after a single frame.
  EXPECT_NEAR(horizontal_distance(cam.position(), second->transform().position()), follow->distance,
              1e-3f);
}

TEST_F(CameraTest, WithoutDampingTheCameraNeverTurnsOrClimbs) {
  SmoothFollow* follow = make_chase(0.0f, 0.0f);
  make_target("Bike", {0, 3, 0}, 60.0f);
  step(30);
  // The target asks for its own y of 3 plus the height, and for a yaw of 60°. A damping of 0 means
  // no share of either gap is ever covered.
  EXPECT_NEAR(follow->transform().position().y, 5.0f, 1e-4f);
  EXPECT_NEAR(engine::delta_angle(0.0f, follow->transform().euler_angles().y), 0.0f, 0.5f);
}

TEST_F(CameraTest, WithNoActiveTaggedBikeTheFrameIsSkippedAndTheOldTargetKept) {
  SmoothFollow* follow = make_chase(3.0f, 2.0f);
  engine::GameObject* bike = make_target("Bike", {0, 0, 0}, 0.0f);
  // Lets the camera settle first, so that a later change could come only from following the moved
  // bike.
  step(120);
  engine::Transform& cam = follow->transform();
  const engine::Vec3 before = cam.position();
  const engine::Quat facing = cam.rotation();
  // Switched off and moved: no object bears the tag, so the camera stays where it was.
  bike->set_active(false);
  bike->transform().set_position_and_rotation({30, 6, 40}, engine::euler(0.0f, 90.0f, 0.0f));
  step(30);
  EXPECT_FALSE(follow->find_target());
  // A failed search must not clear the stored target. The search finds nothing, yet the pointer
  // still names the inactive bike.
  EXPECT_EQ(follow->target.get(), &bike->transform());
  // Compared exactly, without a tolerance: a skipped frame must not write the camera's position at
  // all.
  EXPECT_EQ(cam.position(), before);
  EXPECT_EQ(cam.rotation(), facing);
  // Back on, it is followed again.
  bike->set_active(true);
  step(1);
  EXPECT_TRUE(follow->find_target());
  EXPECT_NEAR(horizontal_distance(cam.position(), bike->transform().position()), follow->distance,
              1e-3f);
}

TEST_F(CameraTest, EntryPointsDriveTheRegisteredBikeAndReportBadValues) {
  SmoothFollow* follow = make_chase(3.0f, 2.0f);
  follow->BikeSteer(1.0f);  // no bike yet: nothing to drive, nothing breaks
  make_ground();
  BikeControl* bike = spawn_bike();
  // Messages carry their value as text, and each entry point turns it into a number or a flag
  // before passing it to the bike. Shift accepts "1" as true, and the hand brake takes the words.
  follow->on_message("BikeAccelForward", "1");
  follow->on_message("BikeAccelBack", "-1");
  follow->on_message("BikeSteer", "-0.5");
  follow->on_message("BikeHandBrake", "true");
  follow->on_message("BikeShift", "1");
  EXPECT_FLOAT_EQ(bike->accelFwd, 1.0f);
  EXPECT_FLOAT_EQ(bike->accelBack, -1.0f);
  EXPECT_FLOAT_EQ(bike->steerAmount, -0.5f);
  EXPECT_TRUE(bike->brake);
  EXPECT_TRUE(bike->shift);
  follow->on_message("BikeHandBrake", "false");
  EXPECT_FALSE(bike->brake);
  follow->on_message("BikeSteer", "left");
  EXPECT_TRUE(engine::log::contains("Chase: SmoothFollow.BikeSteer needs a number, not 'left'"));
  // Text that isn't a number is logged with the object, the method and the value, and the earlier
  // −0.5 stays in force instead of falling to 0.
  EXPECT_FLOAT_EQ(bike->steerAmount, -0.5f);
}

TEST_F(CameraTest, HeldOnScreenPedalDrivesTheBikeUntilReleased) {
  load_scene("test_course");
  BikeControl* bike = BikeControl::instance.get();
  ASSERT_NE(bike, nullptr);
  EXPECT_EQ(bike->controlMode, game::ControlMode::simple) << "the course starts on the keyboard";
  step(2);
  engine::Vec2 at;
  std::string why;
  // Turns the path of the control into a screen point, so the press goes through the real pointer
  // input and not through a direct call. On failure the reason is printed.
  ASSERT_TRUE(
      runtime->system<engine::ui::UiSystem>().locate("Main Camera/HUD/Controls/Accel", at, why))
      << why;
  engine::Input::pointer_down(1, at);
  ride_seconds(2.0f);
  EXPECT_FLOAT_EQ(bike->accelFwd, 1.0f);
  EXPECT_GT(bike->speed, 20.0f);
  EXPECT_EQ(bike->controlMode, game::ControlMode::touch) << "a finger on the screen takes over";
  // The same pointer number must be lifted as was pressed, or the pedal would still count as held.
  engine::Input::pointer_up(1, at);
  step(2);
  EXPECT_FLOAT_EQ(bike->accelFwd, 0.0f);
  // Letting go ends the throttle but not the touch mode. Only a riding key hands control back to
  // the keyboard.
  EXPECT_EQ(bike->controlMode, game::ControlMode::touch) << "until a riding key is used";
  engine::Input::press_key("up");
  step(2);
  EXPECT_EQ(bike->controlMode, game::ControlMode::simple);
  engine::Input::release_key("up");
  // The readout shows the bike's speed and gear.
  auto* readout = engine::GameObject::find("Main Camera/HUD")->get_component<game::BikeReadout>();
  ASSERT_NE(readout, nullptr);
  // The text is the speed rounded to the nearest whole number, so the test rounds the same way;
  // cutting off the fraction would differ by one at times.
  EXPECT_EQ(readout->speedText->text, std::to_string(int(std::lround(bike->speed))));
  EXPECT_EQ(readout->gearText->text, game::BikeReadout::gear_label(*bike));
  // The dial's needle stands at the same speed on the dial's own scale.
  ASSERT_TRUE(readout->speedDial);
  // Makes sure the needle has really moved. With both sides near 0 the next check would pass even
  // for a dial that is never updated.
  EXPECT_GT(readout->speedDial->value, 0.05f);
  // The dial takes a share of its scale and not a speed, so the speed is divided by the scale's
  // maximum.
  EXPECT_NEAR(readout->speedDial->value, bike->speed / readout->speedDial->scale_max, 1e-4f);
}

TEST_F(CameraTest, GarageCameraBringsItsViewPointOntoTheTarget) {
  engine::GameObject* holder = engine::GameObject::create("Holder");
  holder->transform().set_position({5, 0, 0});
  engine::GameObject* cam = engine::GameObject::create("Garage Camera");
  // The holder stands 5 units off so that a camera still attached to it would be noticed. The
  // glide has to detach it on start.
  cam->transform().set_parent(&holder->transform(), false);
  auto* camera = cam->add_component<engine::Camera>();
  auto* glide = cam->add_component<game::SmoothCamera2D>();
  engine::GameObject* target = engine::GameObject::create("Shown Bike");
  target->transform().set_position({2, 1, 8});
  glide->target = &target->transform();
  step(240);
  EXPECT_EQ(cam->transform().parent(), nullptr);  // detached on start
  // The point brought onto the target is the viewport's corner (0, 0) at depth 0.5, not the camera
  // itself and not the middle of its view.
  const engine::Vec3 corner = camera->viewport_to_world_point({0.0f, 0.0f, 0.5f});
  EXPECT_NEAR(glm::length(corner - target->transform().position()), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace riding_test
