// The bike's rules as numbers: each table row is one case a rider meets.
#include "game/riding/bike_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace game::bike;

// One pass of the brake stage per row. With no hand brake and no back input the wheel rolls
// against 3000, and even 0.001 of throttle drops that to 0. The hand brake alone brakes the rear
// at the full 8000 and leaves the front untouched, while back input brakes both wheels.
TEST(BikeBrakes, BrakeStageChoosesTorqueAndBlendsSlipPerCase) {
  struct Case {
    const char* what;
    bool brake;
    float accel;
    bool front;
    BrakeAction action;
    float torque;
  };
  const Case cases[] = {
      {"coasting front", false, 0.0f, true, BrakeAction::roll, 3000.0f},
      {"coasting rear", false, 0.0f, false, BrakeAction::roll, 3000.0f},
      {"a whisker of throttle", false, 0.001f, false, BrakeAction::roll, 0.0f},
      {"full throttle", false, 1.0f, true, BrakeAction::roll, 0.0f},
      {"hand brake alone, front", true, 0.0f, true, BrakeAction::untouched, 0.0f},
      {"hand brake alone, rear", true, 0.0f, false, BrakeAction::brake, 8000.0f},
      {"back input, front", false, -0.5f, true, BrakeAction::brake, 8000.0f},
      {"back input, rear", false, -0.5f, false, BrakeAction::brake, 8000.0f},
  };
  for (const Case& c : cases) {
    // The stage changes both values in place. Starting wanted at 1234 lets the last check tell a
    // value left alone from one set to 0.
    float slip = 1.0f, wanted = 1234.0f;
    const BrakeResult r =
        brake_stage(slip, wanted, c.brake, c.accel, 20.0f, 3.0f, 8000.0f, c.front);
    EXPECT_EQ(r.action, c.action) << c.what;
    // The 0 in the untouched row is only a filler, so torque is compared just for the actions that
    // set it.
    if (r.action != BrakeAction::untouched) {
      EXPECT_EQ(r.brake_torque, c.torque) << c.what;
    }
    // Only the brake action may clear the wanted value; rolling and untouched wheels must hand it
    // on as it was.
    EXPECT_EQ(wanted, r.action == BrakeAction::brake ? 0.0f : 1234.0f) << c.what;
  }
}

TEST(BikeBrakes, FreshSlipAfterFirstStepDependsOnHowManyWheelsBlend) {
  // Both wheels roll: two blends of 2 % from 0 before the rear wheel divides by slip.
  float slip = 0.0f, wanted = 0.0f;
  // Slip is one value shared by both calls. Front: 0 + (1 − 0) × 0.02 = 0.02. Rear: 0.02 + (1 −
  // 0.02) × 0.02 = 0.0396.
  brake_stage(slip, wanted, false, 1.0f, 0.0f, 3.0f, 8000.0f, true);
  brake_stage(slip, wanted, false, 1.0f, 0.0f, 3.0f, 8000.0f, false);
  EXPECT_NEAR(slip, 0.0396f, 1e-6f);
  // Hand brake alone at rest: the front wheel is left alone, only the rear blends.
  slip = 0.0f;
  brake_stage(slip, wanted, true, 0.0f, 0.0f, 3.0f, 8000.0f, true);
  brake_stage(slip, wanted, true, 0.0f, 0.0f, 3.0f, 8000.0f, false);
  // At speed 0 the blend still heads for 1 although the hand brake is on. Heading for the 3 passed
  // in would give 0.06 after one blend.
  EXPECT_NEAR(slip, 0.02f, 1e-6f);
}

TEST(BikeBrakes, HandBrakeAgainstThrottleLetsTheRearSlideAndReleaseRecovers) {
  float slip = 1.0f, wanted = 0.0f;
  // Hand brake and throttle together at speed 40 make slip head for 3. After 2000 blends of 2 %
  // the starting gap of 2 has all but vanished.
  for (int i = 0; i < 2000; ++i) brake_stage(slip, wanted, true, 1.0f, 40.0f, 3.0f, 8000.0f, false);
  EXPECT_NEAR(slip, 3.0f, 1e-3f);
  brake_stage(slip, wanted, false, 1.0f, 40.0f, 3.0f, 8000.0f, false);
  // Letting go doesn't snap slip back to 1. The first pass closes 2 % of the gap, from 3 to 2.96,
  // so grip returns gradually.
  EXPECT_NEAR(slip, 3.0f + (1.0f - 3.0f) * 0.02f, 1e-3f);
}

// Covers the chain from revs to torque share: revs are smoothed and cut back, then divided into
// bands that index the efficiency table. A change to the cut-back value or the band width moves
// the entry read at the limiter.
TEST(BikeEngine, RevsCutBackTo5200AndThatBandIsTwenty) {
  // 5500 × 0.95 + 1000 × 9 × 0.05 = 5675: past the cut-off, so the engine drops to 5200.
  float rpm = 5500.0f;
  rpm = next_motor_rpm(rpm, 1000.0f, 1, 9.0f);
  EXPECT_FLOAT_EQ(rpm, 5200.0f);
  const std::vector<float> table{0.6f,  0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f,  1.0f,
                                 1.0f,  0.95f, 0.8f, 0.7f,  0.6f, 0.5f,  0.45f, 0.4f,
                                 0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
  // 5200 / 250 = 20.8, which is cut down to band 20, the next to last of the 22 entries, where the
  // table holds 0.1.
  EXPECT_EQ(efficiency_band(5200.0f, 250.0f, 22), 20);
  EXPECT_FLOAT_EQ(efficiency(table, 250.0f, 5200.0f), 0.1f);
  EXPECT_FLOAT_EQ(efficiency(table, 250.0f, 1750.0f), 1.0f);
  // 1750 is exactly 7 bands and 2249 is still in band 8; both entries are 1. One more revolution,
  // 2250, would reach band 9 and 0.95.
  EXPECT_FLOAT_EQ(efficiency(table, 250.0f, 2249.0f), 1.0f);
  // Revs outside the table are held to its ends, 21 and 0, so the index can't run past the 22
  // entries whatever the engine reports.
  EXPECT_EQ(efficiency_band(99999.0f, 250.0f, 22), 21);
  EXPECT_EQ(efficiency_band(-10.0f, 250.0f, 22), 0);
  // Two feedback values average; one is taken whole.
  EXPECT_FLOAT_EQ(next_motor_rpm(0.0f, 2000.0f, 2, 2.0f), 100.0f);
  // From 0 revs only the 5 % share counts: 2000 × 2 × 0.05 = 200 for one value. Counted as two
  // values, the same sum is halved first and gives 100.
  EXPECT_FLOAT_EQ(next_motor_rpm(0.0f, 2000.0f, 1, 2.0f), 200.0f);
}

TEST(BikeEngine, NeutralFeedsIdleRevsAndDrivesNothing) {
  // The first flag wins and returns the 700 whole. With the second flag set in gear 1 the result
  // is 0.5 × 700 = 350; in gear 2, or with neither flag set, the last argument comes back
  // unchanged.
  EXPECT_FLOAT_EQ(engine_feedback(true, false, 0, 0.5f, 700.0f, 123.0f), 700.0f);
  EXPECT_FLOAT_EQ(engine_feedback(false, true, 1, 0.5f, 700.0f, 123.0f), 350.0f);
  EXPECT_FLOAT_EQ(engine_feedback(false, true, 2, 0.5f, 700.0f, 123.0f), 123.0f);
  EXPECT_FLOAT_EQ(engine_feedback(false, false, 1, 0.5f, 700.0f, 123.0f), 123.0f);
  DriveInput in;
  in.wanted_rpm = 5000.0f;
  in.accel = 1.0f;
  in.drive_torque = 500.0f;
  // Everything else asks for drive here, with full throttle, 5000 wanted and 500 of torque, so a
  // motor torque of 0 can come only from neutral or from gear 0 in neutral.
  in.neutral = true;
  in.gear = 0;
  EXPECT_EQ(drive_torque(in).motor_torque, 0.0f);
  // A negative brake torque is the signal to leave the brake as it is. Zero would not do, since
  // that is a real setting that releases it.
  EXPECT_LT(drive_torque(in).brake_torque, 0.0f);
}

// Forward gears are cut at 220 and gear 0 at 60, both limits included. Below them the torque is
// the new 500 plus 90 % of the previous 100, so 590; at or above them the drive is 0 and a brake
// of 2000 goes on.
TEST(BikeEngine, SpeedLimitsCutDriveAndBrakeByDirection) {
  struct Case {
    int gear;
    float speed;
    float motor;
    float brake;  // < 0: left alone
  };
  const Case cases[] = {
      {1, 219.0f, 500.0f + 100.0f * 0.9f, -1.0f},
      {1, 220.0f, 0.0f, 2000.0f},
      {5, 300.0f, 0.0f, 2000.0f},
      {0, 59.0f, 500.0f + 100.0f * 0.9f, -1.0f},
      {0, 60.0f, 0.0f, 2000.0f},
  };
  // Only gear and speed vary between rows. The wheel turns at 100 against a wanted 5000, so it
  // never reaches the wanted revolutions and can't hide the speed limit.
  for (const Case& c : cases) {
    DriveInput in;
    in.wanted_rpm = 5000.0f;
    in.wheel_rpm = 100.0f;
    in.previous_torque = 100.0f;
    in.drive_torque = 500.0f;
    in.accel = 1.0f;
    in.gear = c.gear;
    in.speed = c.speed;
    const DriveTorque t = drive_torque(in);
    EXPECT_FLOAT_EQ(t.motor_torque, c.motor) << "gear " << c.gear << " speed " << c.speed;
    EXPECT_FLOAT_EQ(t.brake_torque, c.brake) << "gear " << c.gear << " speed " << c.speed;
  }
  // A wheel already spinning past the wanted revolutions gets no torque and no brake.
  DriveInput fast;
  fast.wanted_rpm = 100.0f;
  fast.wheel_rpm = -200.0f;
  fast.accel = 1.0f;
  fast.gear = 1;
  EXPECT_EQ(drive_torque(fast).motor_torque, 0.0f);
  EXPECT_LT(drive_torque(fast).brake_torque, 0.0f);
}

TEST(BikeSteering, FrontLimitFallsOffAboveMaxSteerAngleSpeed) {
  // The limit is divided by speed over the threshold: 60 / 30 = 2, so 30° becomes 15°. At the
  // threshold itself the divisor is 1 and the full angle remains.
  EXPECT_FLOAT_EQ(steer_angle(1.0f, 30.0f, 60.0f, 30.0f), 15.0f);
  EXPECT_FLOAT_EQ(steer_angle(1.0f, 30.0f, 30.0f, 30.0f), 30.0f);
  // Speed 0 must give full lock rather than a division by zero, so the divisor can't fall below 1.
  // The sign of the input carries through.
  EXPECT_FLOAT_EQ(steer_angle(-1.0f, 30.0f, 0.0f, 30.0f), -30.0f);
  EXPECT_FLOAT_EQ(steer_angle(1.0f, 30.0f, 2000.0f, 30.0f), 1.0f);  // divisor capped at 30
  EXPECT_FLOAT_EQ(steer_angle(1.0f, 0.0f, 10.0f, 30.0f), 0.0f);     // the rear never steers
}

// Follows one reserve through its life: drained while held, locked out when empty, armed again
// past 20, then filled to 100. The state carries over from phase to phase, so their order matters.
TEST(BikeBoost, ReserveDrainsInFiveSecondsRefillsInTenAndRearmsAboveTwenty) {
  const float dt = 0.02f;
  BoostState s;
  // The first step arms a full reserve.
  boost_pass(s, false, 3, 80.0f, dt);
  ASSERT_TRUE(s.shifmotor);
  int steps = 0;
  // The cap of 1000 steps makes a boost that never disarms fail the check below instead of hanging
  // the test.
  while (s.shifmotor && steps < 1000) {
    // Two passes make up one step, so each pass drains 0.2 and a step 0.4. The timings here hold
    // only while the rule is called twice per step.
    boost_pass(s, true, 3, 80.0f, dt);
    boost_pass(s, true, 3, 80.0f, dt);
    ++steps;
  }
  // 100 at 2 × 0.2 a step: empty after 250 steps (5 s); the pass that finds 0 disarms.
  EXPECT_NEAR(steps * dt, 5.0f, 0.03f);
  EXPECT_FLOAT_EQ(s.powerShift, 0.0f);
  // Held on, it stays unavailable until the reserve passes 20 again (2 s at 10 per second).
  int passes = 0;
  float before = 0.0f;
  for (; passes < 1000; ++passes) {
    // The reserve is noted before the pass because a pass that fires may change it; the check
    // concerns the level that allowed the boost to arm again.
    before = s.powerShift;
    if (boost_pass(s, true, 3, 80.0f, dt)) break;
  }
  EXPECT_GT(before, 20.0f);
  EXPECT_LE(before, 20.0f + 2 * 0.1f + 1e-3f);
  // Each pass refills 0.1, so getting from 0 to 20 takes about 200 passes. Halved to 100 steps of
  // 0.02 s, that is 2 s.
  EXPECT_NEAR(passes / 2 * dt, 2.0f, 0.05f);
  // From empty to full takes 10 s of steps without a request.
  s.powerShift = 0.0f;
  for (int i = 0; i < 499; ++i) {
    boost_pass(s, false, 3, 80.0f, dt);
    boost_pass(s, false, 3, 80.0f, dt);
  }
  // 998 passes of 0.1 give 99.8, just short of full, so the rate is measured before the upper
  // limit can hide an error in it.
  EXPECT_NEAR(s.powerShift, 99.8f, 1e-2f);
  for (int i = 0; i < 4; ++i) boost_pass(s, false, 3, 80.0f, dt);
  // Four more passes would add 0.4 and reach 100.2. The exact comparison shows that the reserve is
  // held at 100.
  EXPECT_EQ(s.powerShift, 100.0f);
}

// Both conditions must hold: gear 2 or higher, and a speed strictly above 50. Exactly 50 is
// refused and 50.1 passes.
TEST(BikeBoost, FiresOnlyInSecondGearAndUpAboveFifty) {
  struct Case {
    int gear;
    float speed;
    bool fires;
  };
  for (const Case& c :
       {Case{1, 80.0f, false}, Case{2, 80.0f, true}, Case{2, 50.0f, false}, Case{5, 50.1f, true}}) {
    BoostState s;
    // Armed by hand so that only gear and speed decide whether the boost fires.
    s.shifmotor = true;
    EXPECT_EQ(boost_pass(s, true, c.gear, c.speed, 0.02f), c.fires)
        << "gear " << c.gear << " speed " << c.speed;
    // The flag in the state must agree with the returned value, also when the boost is refused.
    EXPECT_EQ(s.shifting, c.fires);
  }
}

TEST(BikeGearbox, ManualTransitionTable) {
  // (gear, neutral) before; then after ShiftUp and after ShiftDown; refused moves keep it.
  struct Case {
    const char* from;
    // Neutral has no number of its own: it is gear 0 with the flag set, and reverse is gear 0
    // without it. Code that looks at the gear alone can't tell them apart.
    GearPosition p;
    GearPosition up;
    bool up_ok;
    GearPosition down;
    bool down_ok;
  };
  const Case cases[] = {
      {"R", {0, false}, {0, true}, true, {0, false}, false},
      {"N", {0, true}, {1, false}, true, {0, false}, true},
      {"1", {1, false}, {2, false}, true, {0, true}, true},
      {"3", {3, false}, {4, false}, true, {2, false}, true},
      {"5", {5, false}, {5, false}, false, {4, false}, true},
  };
  for (const Case& c : cases) {
    // Both shifts change their argument in place, so each direction starts from its own copy of
    // the row's position.
    GearPosition up = c.p, down = c.p;
    // The 6 counts reverse as well, which makes 5 the top gear. A refused shift returns false and
    // leaves the position unchanged.
    EXPECT_EQ(shift_up(up, false, 6), c.up_ok) << c.from;
    EXPECT_EQ(up.gear, c.up.gear) << c.from;
    EXPECT_EQ(up.neutral, c.up.neutral) << c.from;
    EXPECT_EQ(shift_down(down, false), c.down_ok) << c.from;
    EXPECT_EQ(down.gear, c.down.gear) << c.from;
    EXPECT_EQ(down.neutral, c.down.neutral) << c.from;
  }
}

// The automatic skips neutral: one call takes gear 0 to 1, where the manual table needs two, from
// R to N and from N to 1. Gear 0 and gear 5 are the ends.
TEST(BikeGearbox, AutomaticMovesOneGearAndRefusesPastTheEnds) {
  GearPosition p{0, false};
  EXPECT_FALSE(shift_down(p, true));
  for (int g = 1; g <= 5; ++g) {
    EXPECT_TRUE(shift_up(p, true, 6));
    EXPECT_EQ(p.gear, g);
  }
  EXPECT_FALSE(shift_up(p, true, 6));
  EXPECT_TRUE(shift_down(p, true));
  EXPECT_EQ(p.gear, 4);
}

// The first rule that applies decides, even when its answer is no change. In first gear with back
// input, revs of 4500 would otherwise call for an up-shift, yet the gear stays.
TEST(BikeGearbox, AutomaticRulesFirstMatchOnly) {
  struct Case {
    const char* what;
    int gear;
    float accel, speed, rpm;
    bool brake;
    GearChange change;
  };
  // Several rows sit right at a limit: 4.9 leaves reverse and 5.0 does not, 4001 passes the
  // up-shift point of 4000, and 1499 falls below the down-shift point of 1500. Low revs never take
  // first gear down into reverse.
  const Case cases[] = {
      {"first, back input, at rest", 1, -1.0f, 0.5f, 0.0f, false, GearChange::down},
      {"first, back input, rolling back", 1, -1.0f, 3.0f, 0.0f, false, GearChange::none},
      {"first, back input, revs high", 1, -1.0f, 30.0f, 4500.0f, false, GearChange::none},
      {"reverse, throttle, slow", 0, 1.0f, 4.9f, 0.0f, false, GearChange::up},
      {"reverse, throttle, fast", 0, 1.0f, 5.0f, 4500.0f, false, GearChange::none},
      {"revs past up-shift", 2, 1.0f, 50.0f, 4001.0f, false, GearChange::up},
      {"revs past up-shift, hand brake", 2, 1.0f, 50.0f, 4001.0f, true, GearChange::none},
      {"revs past up-shift, too slow", 2, 1.0f, 10.0f, 4001.0f, false, GearChange::none},
      {"revs low in second", 2, 0.0f, 20.0f, 1499.0f, false, GearChange::down},
      {"revs low in first", 1, 0.0f, 20.0f, 100.0f, false, GearChange::none},
      {"revs between", 3, 1.0f, 50.0f, 2500.0f, false, GearChange::none},
  };
  for (const Case& c : cases)
    EXPECT_EQ(automatic_gear_change(c.gear, c.accel, c.speed, c.rpm, c.brake, 4000.0f, 1500.0f),
              c.change)
        << c.what;
}

TEST(BikeGearbox, ReverseLatchTurnsBackInputIntoReverseDriveOnlyFromRest) {
  // The latch lives with the caller and carries over between the calls below, so their order is
  // part of the test.
  bool backward = false;
  // Rolling forward in gear 0 without having stopped: the back input stays a brake.
  EXPECT_FLOAT_EQ(reverse_latch(backward, 0, 30.0f, -10.0f, -1.0f), -1.0f);
  // Nearly at rest: latched, and the back input becomes positive throttle.
  EXPECT_FLOAT_EQ(reverse_latch(backward, 0, 0.5f, -10.0f, -1.0f), 1.0f);
  EXPECT_TRUE(backward);
  // While latched the input is negated both ways, so forward throttle comes out as −1. The latch
  // holds at speed 99, although it could only be set near rest.
  EXPECT_FLOAT_EQ(reverse_latch(backward, 0, 99.0f, -10.0f, 1.0f), -1.0f);
  // At 100 the negation stops. Still negated, an input of −1 would have come out as +1.
  EXPECT_FLOAT_EQ(reverse_latch(backward, 0, 100.0f, -10.0f, -1.0f), -1.0f);  // past 100
  // Any forward gear clears the latch.
  EXPECT_FLOAT_EQ(reverse_latch(backward, 1, 0.5f, -10.0f, -1.0f), -1.0f);
  EXPECT_FALSE(backward);
}

TEST(BikeLights, BrakeLightsApproachEightByTenPercentOfTheGap) {
  float i = 0.0f;
  i = brake_light_intensity(i, -1.0f, 30.0f);
  // The first pass covers a tenth of the gap of 8, giving 0.8. The next covers a tenth of the
  // remaining 7.2 and reaches 1.52.
  EXPECT_FLOAT_EQ(i, 0.8f);
  i = brake_light_intensity(i, 0.0f, 0.5f);  // at rest they glow too
  EXPECT_FLOAT_EQ(i, 0.8f + 7.2f * 0.1f);
  for (int k = 0; k < 200; ++k) i = brake_light_intensity(i, -1.0f, 30.0f);
  // The approach slows as the gap shrinks, so the intensity must not overshoot 8. The small
  // allowance is for rounding.
  EXPECT_LT(i, 8.0f + 1e-4f);
  EXPECT_NEAR(i, 8.0f, 1e-3f);
  // Hand brake alone at speed does not light them (it never reaches the rule).
  EXPECT_FLOAT_EQ(brake_light_intensity(8.0f, 0.0f, 30.0f), 7.2f);
}

// Ten seconds of 60 frames each let both smoothed values settle, so the checks see the end values
// and not the speed of the approach.
TEST(BikeLean, SettlesAtHalfLeanAtFiftyAndNoneAtRest) {
  const float dtf = 1.0f / 60.0f;
  float steer2 = 0.0f, lean = 0.0f, lean_rest = 0.0f;
  for (int i = 0; i < 600; ++i) {
    steer2 = handlebar_angle(steer2, 1.0f, 30.0f, dtf);
    // Lean is driven by the smoothed handlebar angle, not by the raw input, so the handlebar has
    // to be updated first in each frame.
    lean = lean_angle(lean, steer2, 1.5f, 50.0f, dtf);
    lean_rest = lean_angle(lean_rest, steer2, 1.5f, 0.0f, dtf);
  }
  EXPECT_NEAR(steer2, -30.0f, 1e-3f);
  // Steering by +1 turns the handlebar to −30°. Times 1.5 that is −45°, and half of it at speed 50
  // is −22.5°. At speed 0 nothing is left.
  EXPECT_NEAR(lean, -22.5f, 1e-3f);
  EXPECT_NEAR(lean_rest, 0.0f, 1e-6f);
}

TEST(BikeWheelie, RisesByBoostSpeedFallsAt78AndStaysInItsClamp) {
  // Rates per second with the default 30: 15 at speed 100, 20 at speed 75, falling 78.
  EXPECT_NEAR(next_wheelie(10.0f, true, 100.0f, 40.0f, 30.0f, 1.0f) - 10.0f, 15.0f, 1e-4f);
  EXPECT_NEAR(next_wheelie(10.0f, true, 75.0f, 40.0f, 30.0f, 1.0f) - 10.0f, 20.0f, 1e-4f);
  // A tenth of a second is used because a whole second would fall 78 and hit the floor at 0,
  // hiding the rate.
  EXPECT_NEAR(10.0f - next_wheelie(10.0f, false, 75.0f, 40.0f, 30.0f, 0.1f), 7.8f, 1e-4f);
  EXPECT_FLOAT_EQ(next_wheelie(5.0f, false, 75.0f, 40.0f, 30.0f, 1.0f), 0.0f);
  // The limit comes before the rise: one frame's rise past 40 at most, then pulled back.
  const float dtf = 1.0f / 60.0f;
  float w = 39.9f;
  w = next_wheelie(w, true, 60.0f, 40.0f, 30.0f, dtf);
  EXPECT_GT(w, 40.0f);
  w = next_wheelie(w, true, 60.0f, 40.0f, 30.0f, dtf);
  // The first call rises from 39.9 to about 40.32. The second pulls that back to 40 before adding
  // its own 0.42, so the excess never builds up over frames.
  EXPECT_FLOAT_EQ(w, 40.0f + 30.0f * dtf / (60.0f / 50.0f));
  // With no time passing nothing can rise or fall, so the 0 comes from the lower limit alone.
  EXPECT_FLOAT_EQ(next_wheelie(-3.0f, false, 60.0f, 40.0f, 30.0f, 0.0f), 0.0f);
  // A stale boost flag at speed 0 (just reset) rises no faster than at speed 50.
  const float stale = next_wheelie(0.0f, true, 0.0f, 40.0f, 30.0f, dtf);
  EXPECT_TRUE(std::isfinite(stale));
  // Speed over 50 is held to at least 1. Otherwise speed 0 would divide by zero and give infinity,
  // or NaN in the next check, where the time is 0 as well.
  EXPECT_FLOAT_EQ(stale, 30.0f * dtf);
  EXPECT_FLOAT_EQ(next_wheelie(0.0f, true, 0.0f, 40.0f, 30.0f, 0.0f), 0.0f);
}

// The share falls in a straight line from 1 at the limit to 0 at limit plus fade. At 7 it is 1 −
// (7 − 6) / 4 = 0.75 and at 9 it is 0.25; outside that span it is held at 1 or 0.
TEST(BikeWheelie, DriveFadesOutOverTheFadePastTheLimit) {
  struct Case {
    float nose_up, limit, fade, share;
  };
  const Case cases[] = {
      {-5.0f, 6.0f, 4.0f, 1.0f}, {6.0f, 6.0f, 4.0f, 1.0f},  {7.0f, 6.0f, 4.0f, 0.75f},
      {9.0f, 6.0f, 4.0f, 0.25f}, {10.0f, 6.0f, 4.0f, 0.0f}, {45.0f, 6.0f, 4.0f, 0.0f},
      {6.5f, 6.0f, 0.0f, 0.0f},  // no fade: off at once past the limit
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(wheelie_drive_share(c.nose_up, c.limit, c.fade), c.share)
        << c.nose_up << " over " << c.limit << " + " << c.fade;
}

TEST(BikeUpright, RollPastNinetyIsHeldUpsideDown) {
  EXPECT_EQ(flip_roll(0.0f), 0.0f);
  EXPECT_EQ(flip_roll(90.0f), 0.0f);
  // Roll counts from 0 to 360, so 350 is a 10° lean to the other side. Only angles strictly
  // between 90 and 270 turn to 180; both borders still count as upright.
  EXPECT_EQ(flip_roll(90.5f), 180.0f);
  EXPECT_EQ(flip_roll(269.5f), 180.0f);
  EXPECT_EQ(flip_roll(270.0f), 0.0f);
  EXPECT_EQ(flip_roll(350.0f), 0.0f);
}

TEST(BikeSound, PitchAndLayerMix) {
  EXPECT_FLOAT_EQ(engine_pitch(700.0f, 700.0f, 4000.0f), 1.2f);
  EXPECT_FLOAT_EQ(engine_pitch(4000.0f, 700.0f, 4000.0f), 2.2f);
  // A straight line through the two points above gives about 0.99 at 0 revs, so the pitch is held
  // at 1. At the other end it would pass 31 and is held at 10.
  EXPECT_FLOAT_EQ(engine_pitch(0.0f, 700.0f, 4000.0f), 1.0f);
  EXPECT_FLOAT_EQ(engine_pitch(99999.0f, 700.0f, 4000.0f), 10.0f);
  // Gear 0 always plays the idle mix.
  EngineMix m{0.0f, 0.0f, 1.0f, false};
  // The mix feeds back into itself, because one call moves the layers only part of the way. 300
  // calls let them settle.
  for (int i = 0; i < 300; ++i) m = engine_mix(m, 2.0f, 1.0f, 0.0f, 0, 1.0f);
  EXPECT_NEAR(m.idle, 1.0f, 1e-4f);
  EXPECT_NEAR(m.low, 0.5f, 1e-4f);
  EXPECT_NEAR(m.high, 0.0f, 1e-4f);
  EXPECT_FALSE(m.set_pitch);
  // Throttle open in gear: the high layer takes over; a shift hold brings the low layer back.
  const EngineMix on = engine_mix({0.5f, 0.5f, 0.5f, false}, 1.5f, 1.5f, 0.0f, 2, 1.0f);
  EXPECT_FLOAT_EQ(on.high, 0.6f);
  EXPECT_FLOAT_EQ(on.low, 0.4f);
  // The idle layer covers a tenth of its gap to 0.3 and goes from 0.5 to 0.48, while the high and
  // low layers move by 0.1 in opposite directions.
  EXPECT_FLOAT_EQ(on.idle, 0.5f + (0.3f - 0.5f) * 0.1f);
  EXPECT_TRUE(on.set_pitch);
  const EngineMix held = engine_mix({0.5f, 0.5f, 0.5f, false}, 1.5f, 1.4f, 0.1f, 2, 1.0f);
  EXPECT_FLOAT_EQ(held.high, 0.4f);
  EXPECT_FLOAT_EQ(held.low, 0.6f);
}

// Speed gates everything: the hand brake skids at 10 but fades at 1. On dirt, rolling raises dust
// even with a side slip of 0.9. On the street a slip of 0.7 skids the rear wheel, while the front
// also needs back input.
TEST(BikeSurface, EffectChoiceTable) {
  struct Case {
    const char* what;
    bool dusty;
    float speed;
    bool brake;
    float side_slip, accel;
    bool rear;
    SurfaceEffect effect;
  };
  const Case cases[] = {
      {"dirt rolling", true, 10.0f, false, 0.9f, 1.0f, true, SurfaceEffect::dust},
      {"dirt slow", true, 5.0f, false, 0.0f, 1.0f, true, SurfaceEffect::fade},
      {"dirt hand brake", true, 10.0f, true, 0.0f, 0.0f, true, SurfaceEffect::skid},
      {"street sliding rear", false, 10.0f, false, 0.7f, 1.0f, true, SurfaceEffect::skid},
      {"street sliding front, throttle", false, 10.0f, false, -0.7f, 1.0f, false,
       SurfaceEffect::keep},
      {"street braking front", false, 10.0f, false, 0.7f, -1.0f, false, SurfaceEffect::skid},
      {"street slight slip", false, 10.0f, false, 0.55f, 1.0f, true, SurfaceEffect::fade},
      {"skid at speed 1", false, 1.0f, true, 0.0f, -1.0f, true, SurfaceEffect::fade},
      {"street rolling", false, 30.0f, false, 0.0f, 1.0f, true, SurfaceEffect::fade},
  };
  for (const Case& c : cases)
    EXPECT_EQ(choose_surface_effect(c.dusty, c.speed, c.brake, c.side_slip, c.accel, c.rear),
              c.effect)
        << c.what;
  // The clip starts just above a slip of 0.5, lower than the effect table, where 0.55 still fades.
  // At speed 1 even the hand brake doesn't start it.
  EXPECT_TRUE(wants_skid_clip(false, 0.51f, 2.0f));
  EXPECT_FALSE(wants_skid_clip(false, 0.5f, 2.0f));
  EXPECT_FALSE(wants_skid_clip(true, 0.0f, 1.0f));
}

TEST(ChaseCamera, YawCrossesTheSeamTheShortWayAndDistanceStaysFixed) {
  // From 170° towards −170° (190°) is 20° forward through 180, not 340° back.
  float yaw = 170.0f;
  // Damping times time is the share of the gap covered: 5 × 0.1 = 0.5, so half of the 20° brings
  // the yaw to 180.
  yaw = chase_yaw(yaw, -170.0f, 5.0f, 0.1f);
  EXPECT_NEAR(yaw, 180.0f, 1e-3f);
  yaw = chase_yaw(350.0f, 10.0f, 1.0f, 0.25f);
  EXPECT_NEAR(yaw, 355.0f, 1e-3f);
  EXPECT_FLOAT_EQ(chase_yaw(30.0f, 90.0f, 0.0f, 0.1f), 30.0f);  // no damping, no turn
  for (float y : {0.0f, 45.0f, 179.0f, 181.0f, -90.0f}) {
    const engine::Vec3 target{3.0f, 1.0f, -2.0f};
    const engine::Vec3 p = chase_position(target, y, 10.0f, 6.0f);
    EXPECT_NEAR(std::hypot(p.x - target.x, p.z - target.z), 10.0f, 1e-4f) << y;
    // The height is used as given and not added to the target's: with the target at y = 1 the
    // camera stands at 6, not 7.
    EXPECT_FLOAT_EQ(p.y, 6.0f);
  }
  // Yaw 0 faces +z: the camera stands behind on −z.
  const engine::Vec3 behind = chase_position({0, 0, 0}, 0.0f, 10.0f, 5.0f);
  // The distance check above would also accept a camera in front of the bike; this one fixes the
  // side.
  EXPECT_NEAR(behind.z, -10.0f, 1e-5f);
  EXPECT_NEAR(behind.x, 0.0f, 1e-5f);
}

}  // namespace
