#pragma once
// Small behaviours for the sample scene the game starts in until its own
// scenes exist: a spinning and a bobbing object and a clock on the log.
#include "engine/core/behaviour.h"
#include "engine/math/math.h"

namespace app {

class SampleSpin : public engine::Behaviour {
 public:
  engine::Vec3 degrees_per_second{0.0f, 90.0f, 0.0f};  // about the object's own axes
  template <class F>
  void fields(F& f) {
    f("degrees_per_second", degrees_per_second);
  }
  void update() override;
};

class SampleBob : public engine::Behaviour {
 public:
  float height = 1.0f;  // metres from the lowest to the highest point
  float period = 2.0f;  // seconds of one full rise and fall
  template <class F>
  void fields(F& f) {
    f("height", height);
    f("period", period);
  }
  void start() override;
  void update() override;

 private:
  engine::Vec3 origin_{0.0f};
};

// Logs "tick N" once a second of game time, and counts frames in a routine.
class SampleClock : public engine::Behaviour {
 public:
  int ticks = 0;
  int frames_seen = 0;
  template <class F>
  void fields(F& f) {
    f("ticks", ticks);
    f("frames_seen", frames_seen);
  }
  void start() override;

 private:
  engine::Routine count_frames();
};

void register_sample_components();

}  // namespace app
