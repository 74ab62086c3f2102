#pragma once
// A round gauge drawn as vector shapes inside its rectangle: a scale arc with
// major and minor ticks and a number at every major tick, the arc lit up to the
// value, and a needle on a hub. The scale runs clockwise from `start_angle`
// over `sweep`, angles in degrees clockwise from straight up, so the default
// 270° scale leaves its gap at the bottom like a car's speedometer.
//
// It is not a hit target: pointers pass through it to what lies below.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine::ui {

class Dial final : public Component {
 public:
  float value = 0.0f;           // the needle's place on the scale, 0 … 1 (clamped)
  float start_angle = -135.0f;  // degrees clockwise from up, where the scale begins
  float sweep = 270.0f;         // degrees of the whole scale
  float scale_max = 250.0f;     // the number at the end of the scale (0 at its start)
  float major_step = 50.0f;     // the scale's units between two numbered ticks (> 0)
  int minor_ticks = 4;          // unnumbered ticks between two numbered ones
  // Sizes in canvas units, measured in from the rectangle's inscribed circle.
  float arc_inset = 8.0f;      // from the circle to the arc's outer edge
  float arc_width = 10.0f;     // thickness of the scale arc
  float major_length = 14.0f;  // of a numbered tick, from the arc inwards
  float minor_length = 7.0f;
  float tick_width = 2.5f;      // of a numbered tick (minor ones are thinner)
  float label_size = 17.0f;     // font size of the numbers
  float label_inset = 34.0f;    // from the arc's outer edge to the numbers' centres
  float needle_length = 0.78f;  // of the arc's inner radius
  float needle_width = 6.0f;    // at the hub
  float hub_radius = 9.0f;
  Color track_color{1.0f, 1.0f, 1.0f, 0.14f};
  Color fill_color{0.2f, 0.85f, 1.0f, 0.95f};
  Color tick_color{1.0f, 1.0f, 1.0f, 0.85f};
  Color label_color{1.0f, 1.0f, 1.0f, 0.9f};
  Color needle_color{1.0f, 0.32f, 0.16f, 1.0f};
  Color hub_color{0.12f, 0.13f, 0.16f, 1.0f};

  // The needle's direction for a value, in degrees clockwise from up.
  float needle_angle() const {
    const float t = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return start_angle + sweep * t;
  }

  template <class F>
  void fields(F& f) {
    f("value", value);
    f("start_angle", start_angle);
    f("sweep", sweep);
    f("scale_max", scale_max);
    f("major_step", major_step);
    f("minor_ticks", minor_ticks);
    f("arc_inset", arc_inset);
    f("arc_width", arc_width);
    f("major_length", major_length);
    f("minor_length", minor_length);
    f("tick_width", tick_width);
    f("label_size", label_size);
    f("label_inset", label_inset);
    f("needle_length", needle_length);
    f("needle_width", needle_width);
    f("hub_radius", hub_radius);
    f("track_color", track_color);
    f("fill_color", fill_color);
    f("tick_color", tick_color);
    f("label_color", label_color);
    f("needle_color", needle_color);
    f("hub_color", hub_color);
  }
};

}  // namespace engine::ui
