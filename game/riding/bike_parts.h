#pragma once
// The records that tie a bike to the objects of its prefab: wheels and axles, brake lights,
// audio sources and effect emitters, and the runtime record of each wheel.
#include <vector>

#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
class AudioSource;
class GameObject;
class Light;
class ParticleSystem;
class Transform;
class WheelCollider;
}  // namespace engine

namespace game {

struct WheelSetting {
  float Radius = 0.3f;     // wheel radius (m)
  float Weight = 1000.0f;  // wheel mass (kg)
  float Distance = 0.2f;   // suspension travel, and the axle's visual travel either side (m)

  template <class F>
  void fields(F& f) {
    f("Radius", Radius);
    f("Weight", Weight);
    f("Distance", Distance);
  }
};

struct ConnectWheel {
  engine::Handle<engine::Transform> wheelFront;  // visible wheels, spun by the bike
  engine::Handle<engine::Transform> wheelBack;
  engine::Handle<engine::Transform> AxleFront;  // axles, moved with the suspension
  engine::Handle<engine::Transform> AxleBack;

  template <class F>
  void fields(F& f) {
    f("wheelFront", wheelFront);
    f("wheelBack", wheelBack);
    f("AxleFront", AxleFront);
    f("AxleBack", AxleBack);
  }
};

struct BikeWheels {
  ConnectWheel wheels;
  WheelSetting setting;

  template <class F>
  void fields(F& f) {
    f("wheels", wheels);
    f("setting", setting);
  }
};

struct BikeLights {
  std::vector<engine::Handle<engine::Light>> brakeLights;

  template <class F>
  void fields(F& f) {
    f("brakeLights", brakeLights);
  }
};

struct BikeSounds {
  engine::Handle<engine::AudioSource> IdleEngine;  // engine loop layers
  engine::Handle<engine::AudioSource> LowEngine;
  engine::Handle<engine::AudioSource> HighEngine;
  engine::Handle<engine::AudioSource> lowCrash;    // collision
  engine::Handle<engine::AudioSource> nitro;       // boost loop
  engine::Handle<engine::AudioSource> switchGear;  // gear change

  template <class F>
  void fields(F& f) {
    f("IdleEngine", IdleEngine);
    f("LowEngine", LowEngine);
    f("HighEngine", HighEngine);
    f("lowCrash", lowCrash);
    f("nitro", nitro);
    f("switchGear", switchGear);
  }
};

struct BikeParticles {
  engine::Handle<engine::GameObject> brakeParticlePrefab;  // cloned once per wheel
  engine::Handle<engine::ParticleSystem> shiftParticle1;   // boost exhausts
  engine::Handle<engine::ParticleSystem> shiftParticle2;

  template <class F>
  void fields(F& f) {
    f("brakeParticlePrefab", brakeParticlePrefab);
    f("shiftParticle1", shiftParticle1);
    f("shiftParticle2", shiftParticle2);
  }
};

// One wheel at run time, made by the bike when it is set up.
struct WheelComponent {
  engine::Handle<engine::Transform> wheel;  // the visible wheel
  engine::Handle<engine::Transform> axle;
  engine::Handle<engine::WheelCollider> collider;
  engine::Vec3 startPos{0.0f};  // the axle's local position at set-up (m)
  float rotation = 0.0f;        // visible spin (degrees, 0 … 360)
  float maxSteer = 0.0f;        // steering limit (degrees)
  bool drive = false;           // driven by the engine (the rear wheel)

  template <class F>
  void fields(F& f) {
    f("wheel", wheel);
    f("axle", axle);
    f("collider", collider);
    f("startPos", startPos);
    f("rotation", rotation);
    f("maxSteer", maxSteer);
    f("drive", drive);
  }
};

}  // namespace game
