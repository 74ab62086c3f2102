#pragma once
// A light on its object. A directional light shines along the object's
// forward (+z) everywhere; point and spot lights sit at the object's position
// and reach `range` metres, a spot only within its cone around the forward
// axis. The brightest directional light with shadows casts them from quality
// level 2 up.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

enum class LightType { directional, point, spot };
enum class LightShadows { none, hard, soft };

class Light : public Component {
 public:
  LightType type = LightType::point;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  float intensity = 1.0f;    // multiplies the colour; 0 is off
  float range = 10.0f;       // metres (point and spot)
  float spot_angle = 30.0f;  // degrees, the full opening of a spot's cone
  LightShadows shadows = LightShadows::none;
  float shadow_strength = 1.0f;  // 0 … 1: how dark a full shadow is
  float shadow_bias = 0.05f;     // metres the lookup is pushed off a surface (acne)

  template <class F>
  void fields(F& f) {
    f("light_type", type);  // "type" names the component in scene files
    f("color", color);
    f("intensity", intensity);
    f("range", range);
    f("spot_angle", spot_angle);
    f("shadows", shadows);
    f("shadow_strength", shadow_strength);
    f("shadow_bias", shadow_bias);
  }

 protected:
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
};

}  // namespace engine
