#pragma once
// The animated traps. Each drives the clip player (engine Animation) of its own object: on its
// first frame it sets the player to loop and starts its clips by name, in order —
//
//   DT_01  "arm", then "trunk"          a swinging arm on a post
//   DT_02  "stake1a", then "stake1b"    two rows of stakes rising in turn
//   DT_03  the player's default clip
//   DT_04  the player's default clip
//   DT_05  "blade2"                     a spinning blade
//
// — and DT_06, a trigger volume, replays the clip "spikes" of the spikes tagged "spikes" when
// anything at all enters it. A clip started later stops the earlier ones on its layer, so the
// prefabs put clips that run together on layers of their own.
#include "engine/core/behaviour.h"

namespace engine {
class Animation;
class Collider;
}  // namespace engine

namespace game {

class DT_01 : public engine::Behaviour {
 public:
  template <class F>
  void fields(F&) {}

 protected:
  void start() override;
};

class DT_02 : public engine::Behaviour {
 public:
  template <class F>
  void fields(F&) {}

 protected:
  void start() override;
};

class DT_03 : public engine::Behaviour {
 public:
  template <class F>
  void fields(F&) {}

 protected:
  void start() override;
};

class DT_04 : public engine::Behaviour {
 public:
  template <class F>
  void fields(F&) {}

 protected:
  void start() override;
};

class DT_05 : public engine::Behaviour {
 public:
  template <class F>
  void fields(F&) {}

 protected:
  void start() override;
};

class DT_06 : public engine::Behaviour {
 public:
  template <class F>
  void fields(F&) {}

  // The spikes' clip player: the nearest object tagged "spikes" (in this trap's own part of the
  // course first, so that each trap of a course raises its own spikes), or null after a report.
  engine::Animation* spikes();

 protected:
  void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
