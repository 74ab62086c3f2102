#include "engine/physics/wheel_friction_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float WheelFrictionCurve::evaluate(float slip) const {
  const float s = std::fabs(slip);
  const float peak = std::max(extremum_slip, 0.0f);
  float v;
  if (s < peak) {
    // A Hermite segment from (0, 0) with slope 2·value/slip to the peak with
    // slope 0 reduces to this parabola.
    const float t = s / peak;
    v = extremum_value * t * (2.0f - t);
  } else if (s < asymptote_slip) {
    const float u = (s - peak) / (asymptote_slip - peak);
    v = extremum_value + (asymptote_value - extremum_value) * u * u * (3.0f - 2.0f * u);
  } else {
    v = asymptote_value;
  }
  return std::max(0.0f, v * stiffness);
}

}  // namespace engine
