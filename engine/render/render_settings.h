#pragma once
// Scene-wide lighting and fog: one per scene (the first one found is used;
// without one, a soft grey ambient and no fog).
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

enum class FogMode { linear, exponential, exponential_squared };

class RenderSettings : public Component {
 public:
  // Ambient light from above and from below; surfaces blend them by how much
  // they face up.
  Color ambient_sky_color{0.45f, 0.48f, 0.55f, 1.0f};
  Color ambient_ground_color{0.25f, 0.24f, 0.22f, 1.0f};
  bool fog = false;
  FogMode fog_mode = FogMode::linear;
  Color fog_color{0.72f, 0.82f, 0.92f, 1.0f};
  float fog_density = 0.01f;  // per metre (exponential modes)
  float fog_start = 30.0f;    // metres from the camera (linear)
  float fog_end = 300.0f;     // metres (linear): fully fogged beyond
  // A named sky ("day", "dusk", "night", "overcast"; see sky.h) drawn by
  // every camera that clears to the sky; the fog then takes its horizon
  // colour. Empty: each camera's own gradient.
  std::string sky;

  template <class F>
  void fields(F& f) {
    f("ambient_sky_color", ambient_sky_color);
    f("ambient_ground_color", ambient_ground_color);
    f("fog", fog);
    f("fog_mode", fog_mode);
    f("fog_color", fog_color);
    f("fog_density", fog_density);
    f("fog_start", fog_start);
    f("fog_end", fog_end);
    f("sky", sky);
  }

  // How much of the fog colour covers a surface `distance` metres away: 0 … 1.
  float fog_amount(float distance) const;

 protected:
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
};

}  // namespace engine
