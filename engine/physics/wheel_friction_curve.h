#pragma once
// Grip of a tyre against its slip. The value is a friction coefficient: the
// largest force the tyre can pass to the ground per newton of load on it.
//
//   value
//     ^     extremum
//     |      .--.
//     |    /      '--.____________ asymptote (flat from here on)
//     |   /
//     |  /
//     +-+-----+----------+--------> |slip|
//       0  extremum    asymptote
//
// From (0, 0) the curve rises to the extremum and arrives there with zero
// slope (v = extremum_value · t · (2 − t), t = slip / extremum_slip); it then
// eases down to the asymptote, with zero slope at both ends (a smoothstep), and
// stays flat beyond. The sign of the slip does not matter.
#include "engine/math/math.h"

namespace engine {

struct WheelFrictionCurve {
  float extremum_slip = 0.4f;    // slip at the peak (a ratio, no unit)
  float extremum_value = 1.0f;   // coefficient at the peak (N of grip per N of load)
  float asymptote_slip = 0.8f;   // slip from which the curve stays flat (ratio)
  float asymptote_value = 0.5f;  // coefficient while sliding (N per N)
  float stiffness = 1.0f;        // factor on the whole curve (no unit)

  // Coefficient at this slip, stiffness included; never negative.
  float evaluate(float slip) const;

  template <class F>
  void fields(F& f) {
    f("extremum_slip", extremum_slip);
    f("extremum_value", extremum_value);
    f("asymptote_slip", asymptote_slip);
    f("asymptote_value", asymptote_value);
    f("stiffness", stiffness);
  }
};

// The curves a new wheel starts with: along the rolling direction, slip is a
// ratio of speeds; sideways it is the tangent of the slip angle.
inline WheelFrictionCurve default_forward_friction() { return {0.4f, 1.0f, 0.8f, 0.5f, 1.0f}; }
inline WheelFrictionCurve default_sideways_friction() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }

}  // namespace engine
