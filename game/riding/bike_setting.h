#pragma once
// The tuning records of a bike, filled in by the bike prefab and its variants. Every bike starts
// from these defaults; a scene overrides what it needs.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
class AudioClip;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// One surface kind that gives wheel effects, matched by the tag of the ground collider.
struct HitGround {
  std::string tag = "street";
  bool grounded = false;                             // the surface throws dust while rolling
  std::shared_ptr<engine::AudioClip> brakeSound;     // skid loop
  std::shared_ptr<engine::AudioClip> groundSound;    // rolling loop
  engine::Color brakeColor{0.0f, 0.0f, 0.0f, 0.0f};  // start colour of the wheel's particles

  template <class F>
  void fields(F& f) {
    f("tag", tag);
    f("grounded", grounded);
    f("brakeSound", brakeSound);
    f("groundSound", groundSound);
    f("brakeColor", brakeColor);
  }
};

struct BikeSetting {
  bool showNormalGizmos = false;  // draw the bike's debug marker (F3 in the window)
  std::vector<HitGround> hitGround;
  engine::Handle<engine::GameObject> bikerMan;  // the rider, for camera set-ups only
  std::vector<engine::Handle<engine::GameObject>> cameraSwitchView;  // viewpoints, cameras only
  engine::Handle<engine::Transform> MainBody;   // the visible body that leans and lifts
  engine::Handle<engine::Transform> bikeSteer;  // the handlebar
  float maxWheelie = 40.0f;                     // largest front lift (degrees)
  float speedWheelie = 30.0f;  // front lift rate (degrees per second at `speed` 50)
  // Wheelie control: with the front wheel off the ground and the rear on it, the drive eases off
  // as the bike's nose rises past wheelieLimit over the ground under the rear wheel, and is gone
  // wheelieFade further up; it comes back as the nose comes down (degrees).
  float wheelieLimit = 6.0f;
  float wheelieFade = 4.0f;
  float slipBrake = 3.0f;      // grip divisor sought while the hand brake fights the throttle
  float springs = 35000.0f;    // suspension spring of both wheels (N/m)
  float dampers = 4000.0f;     // suspension damper of both wheels (N·s/m)
  float bikePower = 120.0f;    // torque factor without boost (N·m per unit of ratio)
  float shiftPower = 150.0f;   // torque factor while boosting (N·m per unit of ratio)
  float brakePower = 8000.0f;  // brake torque (N·m)
  engine::Vec3 shiftCentre{0.0f, -0.6f, 0.0f};  // centre of mass while riding (m, body frame)
  float maxSteerAngle = 30.0f;   // front steering limit at low speed (degrees; also a speed scale)
  float maxTurn = 1.5f;          // visible lean per degree of handlebar angle
  float shiftDownRPM = 1500.0f;  // automatic down-shift below this (rpm)
  float shiftUpRPM = 4000.0f;    // automatic up-shift above this; top of the pitch range (rpm)
  float idleRPM = 700.0f;        // idle revolutions (rpm)
  float stiffness = 1.0f;        // friction stiffness of both wheels
  bool automaticGear = true;
  std::vector<float> gears{-10.0f, 9.0f, 6.0f, 4.5f, 3.0f, 2.5f};  // ratios; 0 is reverse
  float LimitBackwardSpeed = 60.0f;  // no drive in reverse at or above this `speed`
  float LimitForwardSpeed = 220.0f;  // no drive in a forward gear at or above this `speed`

  template <class F>
  void fields(F& f) {
    f("showNormalGizmos", showNormalGizmos);
    f("hitGround", hitGround);
    f("bikerMan", bikerMan);
    f("cameraSwitchView", cameraSwitchView);
    f("MainBody", MainBody);
    f("bikeSteer", bikeSteer);
    f("maxWheelie", maxWheelie);
    f("speedWheelie", speedWheelie);
    f("wheelieLimit", wheelieLimit);
    f("wheelieFade", wheelieFade);
    f("slipBrake", slipBrake);
    f("springs", springs);
    f("dampers", dampers);
    f("bikePower", bikePower);
    f("shiftPower", shiftPower);
    f("brakePower", brakePower);
    f("shiftCentre", shiftCentre);
    f("maxSteerAngle", maxSteerAngle);
    f("maxTurn", maxTurn);
    f("shiftDownRPM", shiftDownRPM);
    f("shiftUpRPM", shiftUpRPM);
    f("idleRPM", idleRPM);
    f("stiffness", stiffness);
    f("automaticGear", automaticGear);
    f("gears", gears);
    f("LimitBackwardSpeed", LimitBackwardSpeed);
    f("LimitForwardSpeed", LimitForwardSpeed);
  }
};

}  // namespace game
