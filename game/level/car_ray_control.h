#pragma once
// Impact sparks: when this object's body starts touching another, a copy of the spark effect
// appears at every contact point and is destroyed 2 s later. Sparks are throttled to one
// accepted impact every 0.5 s, and a finish line never sparks.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
struct Collision;
}  // namespace engine

namespace game {

class CarRayControl : public engine::Behaviour {
 public:
  // Seconds of level time an accepted impact blocks the next one.
  static constexpr float kHitInterval = 0.5f;
  // Seconds a spark copy lives.
  static constexpr float kSparkLifetime = 2.0f;

  engine::Handle<engine::GameObject> hitParticlePrefab;  // the spark effect to copy; optional
  float lastHitSoundTime = 0.0f;  // s since the level loaded, of the last accepted impact
  // Kept for scene files; nothing reads them.
  engine::Handle<engine::GameObject> car;
  bool carInAir = false;
  std::string Playeranimator;  // the rider's animation controller, by name
  float minx = 0.0f;
  float maxX = 0.0f;
  float movementonAir = 0.0f;
  float moveHorizontal = 0.0f;
  float lastOpenTime = 0.0f;

  template <class F>
  void fields(F& f) {
    f("hitParticlePrefab", hitParticlePrefab);
    f("lastHitSoundTime", lastHitSoundTime);
    f("car", car);
    f("carInAir", carInAir);
    f("Playeranimator", Playeranimator);
    f("minx", minx);
    f("maxX", maxX);
    f("movementonAir", movementonAir);
    f("moveHorizontal", moveHorizontal);
    f("lastOpenTime", lastOpenTime);
  }

 protected:
  void on_collision_enter(const engine::Collision& c) override;
};

}  // namespace game
