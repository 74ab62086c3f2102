// The bike component on real physics: set-up, controls, gears, brakes and grip, boost, lean and
// upright hold, surface effects and engine sound, each on the real bike prefab.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "game/riding/bike_animation.h"
#include "tests/game/riding/ride_fixture.h"

namespace riding_test {
namespace {

using game::BikeControl;

// Exercises the bike component on prefab bikes, made by spawn_bike or, where a test needs
// overrides, by bike_from_text. Tests set the bike's public fields or hold keys, let frames go by
// with step or ride_seconds, then read back gears, torque, sounds, lights and effects. Physics
// steps do not line up with frames, so checks that depend on the number of steps use
// first_physics_step or leave a tolerance. In touch mode a brake or boost set by hand stays set,
// while the keyboard source writes over it.
class BikeTest : public RideTest {
 protected:
  // Frames until the first physics step has run (slip leaves 0 in every step).
  void first_physics_step(BikeControl& b) {
    // Stops at the first change of slip, because another physics step would blend it again and
    // spoil the exact values the callers expect. The limit of five frames ends the wait if slip
    // never moves.
    for (int i = 0; i < 5 && b.slip == 0.0f; ++i) step();
  }
  BikeControl* bike_from_text(const std::string& scene) {
    const engine::LoadResult r = engine::load_scene_text(scene, "bike scene");
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. Callers check the returned pointer for null themselves.
    EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    if (r.roots.empty()) return nullptr;
    return r.roots.front()->get_component<BikeControl>();
  }
};

TEST_F(BikeTest, SetUpMakesTwoCentredWheelCollidersWithTheBikesTuning) {
  // The front wheel modelled 12 cm off-centre: its collider still sits in the mid-plane.
  BikeControl* b = bike_from_text(R"({"objects": [{"prefab": "bike0", "position": [0, 0.9, 0],
      "overrides": [{"path": "AxleFront", "position": [0.12, -0.45, 0.7]}]}]})");
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->wheels.size(), 2u);
  // In wheel order: index 0 is the front wheel, which steers, and index 1 the rear wheel, which
  // drives. The i == 0 and i == 1 choices below rely on it.
  const char* names[] = {"WheelFrontWheelCollider", "WheelBackWheelCollider"};
  for (size_t i = 0; i < 2; ++i) {
    const game::WheelComponent& w = b->wheels[i];
    ASSERT_TRUE(w.collider) << i;
    const engine::Transform& holder = w.collider->transform();
    EXPECT_EQ(holder.name(), names[i]);
    EXPECT_EQ(holder.parent(), &b->transform());
    EXPECT_FLOAT_EQ(holder.local_position().x, 0.0f);
    EXPECT_NEAR(holder.local_position().y, -0.45f, 1e-5f);
    EXPECT_NEAR(holder.local_position().z, i == 0 ? 0.7f : -0.7f, 1e-5f);
    EXPECT_EQ(w.drive, i == 1);
    EXPECT_FLOAT_EQ(w.maxSteer, i == 0 ? b->bikeSetting.maxSteerAngle : 0.0f);
    // The axle's own place is kept as modelled, so the front startPos still has the 0.12 m offset
    // that its collider drops.
    EXPECT_EQ(w.startPos, w.axle->local_position());
    const engine::WheelCollider& c = *w.collider;
    EXPECT_FLOAT_EQ(c.suspension_distance, b->bikeWheels.setting.Distance);
    EXPECT_FLOAT_EQ(c.suspension_spring.spring, b->bikeSetting.springs);
    EXPECT_FLOAT_EQ(c.suspension_spring.damper, b->bikeSetting.dampers);
    // Compared with a default JointSpring: set-up changes the spring and damper but must leave the
    // target position at the engine's default.
    EXPECT_FLOAT_EQ(c.suspension_spring.target_position, engine::JointSpring{}.target_position);
    EXPECT_FLOAT_EQ(c.radius, b->bikeWheels.setting.Radius);
    EXPECT_FLOAT_EQ(c.mass, b->bikeWheels.setting.Weight);
    EXPECT_FLOAT_EQ(c.forward_friction.asymptote_value, 0.5f);
    EXPECT_FLOAT_EQ(c.forward_friction.extremum_slip, 0.4f);
    EXPECT_FLOAT_EQ(c.forward_friction.asymptote_slip, 0.8f);
    EXPECT_FLOAT_EQ(c.forward_friction.extremum_value,
                    engine::default_forward_friction().extremum_value);
    EXPECT_FLOAT_EQ(c.sideways_friction.asymptote_value, 0.75f);
    EXPECT_FLOAT_EQ(c.sideways_friction.extremum_slip, 0.2f);
    EXPECT_FLOAT_EQ(c.sideways_friction.asymptote_slip, 0.5f);
    EXPECT_FLOAT_EQ(c.forward_friction.stiffness, b->bikeSetting.stiffness);
    EXPECT_FLOAT_EQ(c.sideways_friction.stiffness, b->bikeSetting.stiffness);
  }
  EXPECT_EQ(b->myRigidbody.get(), b->get_component<engine::Rigidbody>());
  // The handlebar's rest rotation, taken before any steering. The steering angle is later applied
  // on top of it, so a wrong value here would skew the bar at every angle.
  EXPECT_EQ(b->SteerRotation, b->bikeSetting.bikeSteer->local_rotation());
  // Automatic: no neutral, so it starts in reverse.
  EXPECT_FALSE(b->NeutralGear);
  EXPECT_EQ(b->currentGear, 0);
}

TEST_F(BikeTest, ManualBikeStartsInNeutral) {
  BikeControl* b = bike_from_text(R"({"objects": [{"prefab": "bike0", "overrides": [
      {"path": "", "components": {"BikeControl": {"bikeSetting": {"automaticGear": false}}}}]}]})");
  ASSERT_NE(b, nullptr);
  // Gear 0 stands for both neutral and reverse, and NeutralGear tells them apart: true here, false
  // on the automatic bike above.
  EXPECT_TRUE(b->NeutralGear);
  EXPECT_EQ(b->currentGear, 0);
}

TEST_F(BikeTest, InstanceStaysWithTheFirstLiveBikeUntilItIsDestroyed) {
  make_ground();
  BikeControl* first = spawn_bike("bike0", {0, 0.9f, 0});
  BikeControl* second = spawn_bike("bike1", {5, 0.9f, 0});
  EXPECT_EQ(BikeControl::instance.get(), first);
  // Destroyed at once rather than at the end of the frame, so the next line can already see the
  // empty handle. The second bike is still alive but does not move up; the place goes to the next
  // bike that is set up.
  engine::destroy_immediate(&first->game_object());
  EXPECT_FALSE(BikeControl::instance);
  (void)second;
  BikeControl* third = spawn_bike("bike2", {10, 0.9f, 0});
  EXPECT_EQ(BikeControl::instance.get(), third);
}

// A null AxleBack takes away one of the four wheel transforms the bike needs. The scene itself
// still loads without errors, so it is the bike that has to notice and disable itself.
TEST_F(BikeTest, BrokenBikeIsReportedAndSwitchedOff) {
  BikeControl* b = bike_from_text(R"({"objects": [{"prefab": "bike0", "overrides": [
      {"path": "", "components": {"BikeControl": {"bikeWheels": {"wheels": {"AxleBack": null}}}}}]}]})");
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->enabled());
  EXPECT_TRUE(
      engine::log::contains("Bike: BikeControl needs a Rigidbody and bikeWheels.wheels "
                            "(wheelFront, wheelBack, AxleFront, "
                            "AxleBack); the bike is switched off"));
  // It is not the bike the on-screen controls drive; the next sound bike is.
  EXPECT_FALSE(BikeControl::instance);
  step(5);  // and nothing breaks while it stands there
  make_ground();
  BikeControl* sound = spawn_bike("bike1", {5, 0.9f, 0});
  EXPECT_EQ(BikeControl::instance.get(), sound);
}

TEST_F(BikeTest, FirstStepCoastsOnBothWheelsAndBlendsSlipTwice) {
  make_ground();
  BikeControl* b = spawn_bike();
  first_physics_step(*b);
  // Each wheel moves slip 2 % of the way to 1: the first gives 0.02, the second 0.02 + 0.02 * 0.98
  // = 0.0396.
  EXPECT_NEAR(b->slip, 0.0396f, 1e-6f);
  EXPECT_FLOAT_EQ(b->wheels[0].collider->brake_torque, 3000.0f);
  EXPECT_FLOAT_EQ(b->wheels[1].collider->brake_torque, 3000.0f);
  // The rear grip starts at stiffness / slip.
  EXPECT_NEAR(b->wheels[1].collider->forward_friction.stiffness, b->bikeSetting.stiffness / b->slip,
              1e-3f);
}

TEST_F(BikeTest, HandBrakeAloneBrakesOnlyTheRearWheel) {
  make_ground();
  BikeControl* b = spawn_bike();
  // Touch mode leaves the brake flag set below alone; the keyboard source would replace it with
  // the state of its keys before the physics used it.
  b->controlMode = game::ControlMode::touch;
  b->brake = true;
  first_physics_step(*b);
  EXPECT_NEAR(b->slip, 0.02f, 1e-6f);  // only the rear wheel blended
  EXPECT_FLOAT_EQ(b->wheels[0].collider->brake_torque, 0.0f);
  EXPECT_FLOAT_EQ(b->wheels[1].collider->brake_torque, b->bikeSetting.brakePower);
  // Any throttle at all takes the coasting torque away from the front wheel.
  b->brake = false;
  // Even 1 % throttle ends coasting. The front wheel has no hand brake, so its brake torque must
  // then be exactly 0.
  b->accelFwd = 0.01f;
  step(3);
  EXPECT_FLOAT_EQ(b->wheels[0].collider->brake_torque, 0.0f);
}

TEST_F(BikeTest, ControlsComeFromTheActiveSource) {
  make_ground();
  BikeControl* b = spawn_bike();
  struct Case {
    const char* what;
    bool active;
    game::ControlMode mode;
    bool crash;
    float accel;
    bool brake, shift;
  };
  // After the label come the inputs (active, mode, crash), then the throttle, brake and boost
  // expected from them.
  const Case cases[] = {
      {"inactive bike", false, game::ControlMode::touch, false, 0.0f, false, false},
      {"touch: forward wins", true, game::ControlMode::touch, false, 0.7f, true, true},
      {"touch while crashed", true, game::ControlMode::touch, true, 0.7f, true, true},
      {"keyboard while crashed", true, game::ControlMode::simple, true, 0.0f, false, false},
  };
  for (const Case& c : cases) {
    // Every field is set again for each case because read_controls overwrites some of them. All
    // start out non-zero or true, so a 0 or false afterwards means the call cleared it.
    b->activeControl = c.active;
    b->controlMode = c.mode;
    b->crash = c.crash;
    b->accelFwd = 0.7f;
    b->accelBack = -1.0f;
    b->steerAmount = 1.0f;
    b->brake = true;
    b->shift = true;
    b->steer = 0.5f;
    b->read_controls();
    EXPECT_FLOAT_EQ(b->accel, c.accel) << c.what;
    EXPECT_EQ(b->brake, c.brake) << c.what;
    EXPECT_EQ(b->shift, c.shift) << c.what;
    // Steering goes to 0 for an inactive bike and for a crashed one on the keyboard. A crashed
    // bike on touch still steers: 0.5 + 0.07 = 0.57.
    const float steer = !c.active || (c.crash && c.mode == game::ControlMode::simple)
                            ? 0.0f
                            : 0.5f + 0.07f;  // touch steering moves 0.07 a step
    EXPECT_FLOAT_EQ(b->steer, steer) << c.what;
  }
  // Touch with the forward pedal released: the back pedal is the throttle.
  b->crash = false;
  // The last table case left the bike crashed and on the keyboard, so both are put back. Its
  // activeControl is still true, which this check needs.
  b->controlMode = game::ControlMode::touch;
  b->accelFwd = 0.0f;
  b->read_controls();
  EXPECT_FLOAT_EQ(b->accel, -1.0f);
}

TEST_F(BikeTest, ShiftsWaitOutTheirDelaysAndPlayTheGearSound) {
  make_ground();
  // A manual box at rest, so only these calls change gear: N → 1 → 2 → 1 → N → R.
  BikeControl* b = spawn_bike();
  // The bike was set up as an automatic and so started in reverse. Changing the setting afterwards
  // does not redo that, hence neutral is set by hand.
  b->bikeSetting.automaticGear = false;
  b->NeutralGear = true;
  b->activeControl = false;
  step(2);
  engine::AudioSource& gear = *b->bikeSounds.switchGear;
  b->ShiftUp();
  EXPECT_EQ(b->currentGear, 1);
  EXPECT_TRUE(gear.is_playing());
  EXPECT_FLOAT_EQ(b->shiftTime, 1.0f);
  // Silenced so that the is_playing check after the refused shifts can only be true if one of them
  // played the sound.
  gear.stop();
  ride_seconds(0.5f);
  b->ShiftUp();  // within 1 s of the last up-shift: refused, silent
  // The wait after an up-shift holds in both directions, so this down-shift is refused as well and
  // the gear stays at 1.
  b->ShiftDown();
  EXPECT_EQ(b->currentGear, 1);
  EXPECT_FALSE(gear.is_playing());
  // 0.5 s and 0.6 s make 1.1 s since the up-shift, just past the 1 s wait.
  ride_seconds(0.6f);
  b->ShiftUp();
  EXPECT_EQ(b->currentGear, 2);
  ride_seconds(1.1f);
  b->ShiftDown();
  EXPECT_EQ(b->currentGear, 1);
  // This is not the wait itself: it reads 2 after a down-shift, yet the next shift is accepted
  // 0.15 s later.
  EXPECT_FLOAT_EQ(b->shiftTime, 2.0f);
  b->ShiftDown();  // within 0.1 s of the down-shift
  EXPECT_EQ(b->currentGear, 1);
  ride_seconds(0.15f);
  b->ShiftDown();
  EXPECT_EQ(b->currentGear, 0);
  EXPECT_TRUE(b->NeutralGear);
  ride_seconds(0.15f);
  // From neutral to reverse currentGear stays at 0 and only NeutralGear changes.
  b->ShiftDown();
  EXPECT_FALSE(b->NeutralGear);  // reverse
  ride_seconds(0.15f);
  gear.stop();
  b->ShiftDown();  // nothing below reverse
  EXPECT_EQ(b->currentGear, 0);
  EXPECT_FALSE(b->NeutralGear);
  EXPECT_FALSE(gear.is_playing());
}

// Both bikes get the same key presses in the same runtime, so the automatic one shows that the
// keys are ignored there and not just unread.
TEST_F(BikeTest, GearKeysWorkOnlyOnAManualBike) {
  make_ground();
  BikeControl* manual = bike_from_text(R"({"objects": [{"prefab": "bike0", "position": [0, 0.9, 0],
      "overrides": [{"path": "", "components": {"BikeControl": {"bikeSetting":
      {"automaticGear": false}}}}]}]})");
  BikeControl* automatic = spawn_bike("bike0", {6, 0.9f, 0});
  ASSERT_NE(manual, nullptr);
  ride_seconds(0.2f);
  engine::Input::press_key("page up");
  step(2);
  engine::Input::release_key("page up");
  EXPECT_EQ(manual->currentGear, 1);
  EXPECT_FALSE(manual->NeutralGear);
  EXPECT_EQ(automatic->currentGear, 0);
  // Lets the 1 s wait after the up-shift run out; otherwise page down would be refused.
  ride_seconds(1.1f);
  engine::Input::press_key("page down");
  step(2);
  engine::Input::release_key("page down");
  EXPECT_EQ(manual->currentGear, 0);
  EXPECT_TRUE(manual->NeutralGear);
}

TEST_F(BikeTest, BrakeLightsGlowAtRestAndGoOutOnTheMove) {
  make_ground();
  BikeControl* b = spawn_bike();
  // at() throws if the prefab has no brake light, where an index would read past the end.
  engine::Light& light = *b->bikeLights.brakeLights.at(0);
  ride_seconds(3.0f);
  EXPECT_NEAR(light.intensity, 8.0f, 1e-3f);
  hold_throttle(1.0f);
  ride_seconds(3.0f);
  EXPECT_LT(light.intensity, 0.01f);
  hold_throttle(-1.0f);
  ride_seconds(0.5f);
  // Each physics step closes a tenth of the gap to 8, so 25 steps reach 8 * (1 - 0.072), about
  // 7.43. The tolerance of 0.3 allows for a few steps more or less.
  EXPECT_NEAR(light.intensity, 8.0f * (1.0f - std::pow(0.9f, 25.0f)), 0.3f);  // 25 steps
}

TEST_F(BikeTest, ReverseAndNeutralPlayTheIdleMix) {
  make_ground();
  BikeControl* b = spawn_bike();
  ride_seconds(3.0f);
  // Gear 0 on an automatic bike is reverse, which gets the idle mix: idle at full volume, low at
  // half, high silent.
  ASSERT_EQ(b->currentGear, 0);
  EXPECT_NEAR(b->bikeSounds.IdleEngine->volume(), 1.0f, 1e-3f);
  EXPECT_NEAR(b->bikeSounds.LowEngine->volume(), 0.5f, 1e-3f);
  EXPECT_NEAR(b->bikeSounds.HighEngine->volume(), 0.0f, 1e-3f);
  // Under way the high layer takes over and follows the pitch.
  hold_throttle(1.0f);
  ride_seconds(1.5f);
  EXPECT_GT(b->bikeSounds.HighEngine->volume(), 0.5f);
  EXPECT_FLOAT_EQ(b->bikeSounds.HighEngine->pitch, b->PitchDelay);
}

TEST_F(BikeTest, BoostLiftsTheFrontAndDrainsTheReserve) {
  make_ground();
  BikeControl* b = spawn_bike();
  hold_throttle(1.0f);
  // Waits for second gear as well as speed, for at most 600 frames, so that the boost starts from
  // a bike well under way.
  for (int i = 0; i < 600 && !(b->speed > 60.0f && b->currentGear >= 2); ++i) step();
  ASSERT_GT(b->speed, 60.0f);
  engine::Input::press_key("left shift");
  ride_seconds(0.5f);
  EXPECT_TRUE(b->shifting);
  // While boosting, shiftPower takes the place of the normal torque; bikePower must be back once
  // the key is released.
  EXPECT_FLOAT_EQ(b->curTorque, b->bikeSetting.shiftPower);
  EXPECT_TRUE(b->bikeSounds.nitro->is_playing());
  EXPECT_GT(b->bikeParticles.shiftParticle1->rate_over_time, 10.0f);
  EXPECT_GT(b->Wheelie, 3.0f);
  EXPECT_LT(b->powerShift, 95.0f);
  // The lifted front counts as off the ground: its axle hangs at the bottom of its travel.
  const game::WheelComponent& front = b->wheels[0];
  EXPECT_FLOAT_EQ(front.axle->local_position().y,
                  front.startPos.y - b->bikeWheels.setting.Distance);
  engine::Input::release_key("left shift");
  ride_seconds(1.5f);
  EXPECT_FALSE(b->shifting);
  // Compared exactly: the lift has to arrive at 0, not just come close to it.
  EXPECT_EQ(b->Wheelie, 0.0f);
  EXPECT_FLOAT_EQ(b->curTorque, b->bikeSetting.bikePower);
  EXPECT_LT(b->bikeParticles.shiftParticle1->rate_over_time, 1.0f);
}

TEST_F(BikeTest, AirborneBikeMovesItsCentreOfMassUpAndLosesAngularDrag) {
  make_ground();
  // From 30 m, the 0.7 s this test runs uses up only about 4 m, so the bike is still in the air at
  // the last check.
  BikeControl* b = spawn_bike("bike0", {0, 30.0f, 0});
  ride_seconds(0.2f);
  EXPECT_FALSE(b->grounded);
  EXPECT_EQ(b->myRigidbody->center_of_mass(), (engine::Vec3{0.0f, 0.2f, 0.0f}));
  EXPECT_FLOAT_EQ(b->myRigidbody->angular_drag(), 1.0f);
  // Falling faster than gravity alone: 20000 N a step on 3000 kg adds 6.7 m/s².
  const float vy0 = b->myRigidbody->velocity().y;
  ride_seconds(0.5f);
  const float fall = (vy0 - b->myRigidbody->velocity().y) / 0.5f;
  // At about 16.5 m/s², one 0.02 s step more or less shifts the half-second average by about 0.66,
  // which the tolerance of 1 covers.
  EXPECT_NEAR(fall, 9.81f + 20000.0f / b->myRigidbody->mass(), 1.0f);
}

TEST_F(BikeTest, RollPastNinetyIsHeldAtOneEightyAndLessIsRighted) {
  for (float roll : {30.0f, 120.0f}) {
    SetUp();  // a fresh runtime for each roll
    BikeControl* b = spawn_bike("bike0", {0, 200.0f, 0});
    b->transform().set_rotation(engine::euler(0.0f, 40.0f, roll));
    // No gravity and no ground, so nothing but the bike's own hold turns it during the 0.2 s.
    b->myRigidbody->set_use_gravity(false);
    ride_seconds(0.2f);
    EXPECT_FLOAT_EQ(b->flipRotate, roll > 90.0f ? 180.0f : 0.0f) << roll;
    // The absolute value is taken because +180 and -180 degrees are the same attitude.
    EXPECT_NEAR(std::fabs(roll_of(b->transform())), roll > 90.0f ? 180.0f : 0.0f, 0.5f) << roll;
    EXPECT_NEAR(b->transform().euler_angles().y, 40.0f, 0.5f) << roll;  // heading kept
  }
}

TEST_F(BikeTest, VisibleBodyLeansIntoATurnByHandlebarAndSpeed) {
  make_ground();
  BikeControl* b = spawn_bike();
  b->controlMode = game::ControlMode::touch;
  b->accelFwd = 0.6f;
  // Steering starts only at 50, since the lean grows with speed and would hardly show on a slow
  // bike.
  for (int i = 0; i < 900 && b->speed < 50.0f; ++i) step();
  b->steerAmount = 1.0f;
  ride_seconds(2.0f);
  // The handlebar settles at −30°; the lean follows it scaled by speed / 100 (it trails the
  // changing speed a little), and only the visible body shows it.
  EXPECT_NEAR(b->steer2, -30.0f, 0.1f);
  // At speed 50 the factor is 0.5, so the lean is -15 * maxTurn; from 100 upwards it stays at the
  // full -30 * maxTurn.
  const float lean = -30.0f * b->bikeSetting.maxTurn * std::min(b->speed / 100.0f, 1.0f);
  EXPECT_NEAR(b->MotorRotation, lean, 3.0f);
  EXPECT_LT(b->MotorRotation, -10.0f);
  // The physics body stays upright while MainBody, the visible child, carries the lean.
  EXPECT_LT(std::fabs(roll_of(b->transform())), 0.5f);
  EXPECT_NEAR(roll_of(*b->bikeSetting.MainBody), b->MotorRotation, 0.5f);
  // The handlebar turns with the front wheel's steering angle, crashed or not. The rider is
  // off for the rest time, so the crash lasts.
  auto* rider = b->game_object().get_component_in_children<game::BikeAnimation>();
  ASSERT_NE(rider, nullptr);
  rider->timer = rider->RestTime;
  b->crash = true;
  step(2);
  const float angle = b->wheels[0].collider->steer_angle;
  // With an angle of 0 the expected rotation would be the rest rotation, and the comparison below
  // would pass even if the bar never turned.
  EXPECT_NE(angle, 0.0f);
  const engine::Quat expected = b->SteerRotation * engine::angle_axis(angle, {0, 1, 0});
  EXPECT_LT(engine::angle_between(b->bikeSetting.bikeSteer->local_rotation(), expected), 0.01f);
  // A crash takes the lean off the visible body completely, although the bike was leaning a moment
  // before.
  EXPECT_EQ(b->bikeSetting.MainBody->local_rotation(), engine::kIdentity);
}

TEST_F(BikeTest, DirtThrowsDustFromOneEffectObjectPerWheel) {
  make_ground("dirt");
  BikeControl* b = spawn_bike();
  hold_throttle(1.0f);
  ride_seconds(3.0f);
  int effects = 0;
  // Counted after 3 s of riding: two objects mean that each wheel keeps reusing its own effect
  // instead of making new ones as it rolls.
  for (engine::Transform* child : b->transform().children())
    if (child->name() == "WheelParticle") ++effects;
  EXPECT_EQ(effects, 2);
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* effect = b->Particle[size_t(i)].get();
    ASSERT_NE(effect, nullptr) << i;
    EXPECT_EQ(effect->transform().parent(), &b->transform());
    auto* emitter = effect->get_component<engine::ParticleSystem>();
    auto* sound = effect->get_component<engine::AudioSource>();
    ASSERT_TRUE(emitter && sound) << i;
    EXPECT_TRUE(emitter->emission_enabled) << i;
    EXPECT_FLOAT_EQ(sound->volume(), 0.5f) << i;
    // Entry 1 of hitGround is the one that applies on ground tagged "dirt"; its sound and colour
    // must reach the effect.
    EXPECT_EQ(sound->clip(), b->bikeSetting.hitGround[1].groundSound) << i;
    EXPECT_EQ(emitter->start_color, b->bikeSetting.hitGround[1].brakeColor) << i;
  }
  // There are more slots than wheels, and a slot without a wheel stays empty.
  EXPECT_FALSE(b->Particle[2]);
}

TEST_F(BikeTest, RollingClipComesBackOnceTheSkidClipRunsOut) {
  make_ground("dirt");
  BikeControl* b = spawn_bike();
  // Touch mode again, so that the brake can be held and released by hand while the throttle stays
  // open throughout.
  b->controlMode = game::ControlMode::touch;
  b->accelFwd = 1.0f;
  ride_seconds(3.0f);
  ASSERT_TRUE(b->Particle[1]);
  engine::AudioSource& sound = *b->Particle[1]->get_component<engine::AudioSource>();
  const game::HitGround& dirt = b->bikeSetting.hitGround[1];
  ASSERT_EQ(sound.clip(), dirt.groundSound);
  b->brake = true;  // a short skid
  ride_seconds(0.3f);
  EXPECT_EQ(sound.clip(), dirt.brakeSound);
  EXPECT_TRUE(sound.is_playing());
  // Released at speed on dirt: dust again at 0.5, and the skid clip plays on until it has run
  // out; then the rolling clip takes over. A looping skid would squeal under the dust for ever.
  b->brake = false;
  ride_seconds(0.2f);
  // Stops here if the skid took away too much speed, because the 0.5 rolling volume below is
  // expected of a moving bike.
  ASSERT_GT(b->speed, 5.0f);
  EXPECT_FLOAT_EQ(sound.volume(), 0.5f);
  EXPECT_EQ(sound.clip(), dirt.brakeSound);
  // About 3 s have passed since the brake went on, well beyond the clip's 2 s, while the check
  // above came after only 0.5 s.
  ride_seconds(2.5f);  // the skid clip lasts 2 s
  EXPECT_EQ(sound.clip(), dirt.groundSound);
  EXPECT_TRUE(sound.is_playing());
  EXPECT_FLOAT_EQ(sound.volume(), 0.5f);
}

TEST_F(BikeTest, UnknownSurfaceNeverThrowsDust) {
  make_ground("Untagged");
  BikeControl* b = spawn_bike();
  hold_throttle(1.0f);
  ride_seconds(3.0f);
  // The effect object exists even on an unknown surface; it is the emission that must stay off.
  ASSERT_TRUE(b->Particle[1]);
  EXPECT_FALSE(b->Particle[1]->get_component<engine::ParticleSystem>()->emission_enabled);
}

}  // namespace
}  // namespace riding_test
