#pragma once
// The garage camera: it glides so that a chosen point of its view comes to rest on the target
// the bike store sets whenever the shown bike changes.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
class Transform;
}

namespace game {

class SmoothCamera2D : public engine::Behaviour {
 public:
  float dampTime = 0.15f;       // smoothing time of the glide (s)
  engine::Vec3 velocity{0.0f};  // the glide's velocity (m/s), carried between frames
  engine::Handle<engine::Transform> target;
  float x = 0.0f;  // viewport point brought onto the target: 0 … 1 across the view
  float y = 0.0f;  // 0 … 1 up the view
  float z = 0.5f;  // depth in front of the camera (m)

  template <class F>
  void fields(F& f) {
    f("dampTime", dampTime);
    f("velocity", velocity);
    f("target", target);
    f("x", x);
    f("y", y);
    f("z", z);
  }

 protected:
  void start() override;
  void update() override;
};

}  // namespace game
