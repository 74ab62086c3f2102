#pragma once
// A filled rectangle in a colour, or a picture tinted by that colour. A filled
// image shows only `fill_amount` (0 … 1) of itself:
//
// - horizontal: from the left (fill_origin 0) or the right (1);
// - vertical: from the bottom (0) or the top (1);
// - radial_360: a pie swept about the centre from the bottom (0), right (1),
//   top (2) or left (3), clockwise or not (a countdown ring is a ring picture
//   swept this way).
//
// Without a picture the image can also draw a shape of its own: the ellipse
// inside its rectangle, or a ring (that ellipse less a hole), so round gauges
// need no picture file. Fills cut shapes the same way.
//
// The whole rectangle stays hittable whatever the fill and shape.
#include <memory>

#include "engine/core/reflect.h"
#include "engine/ui/graphic.h"

namespace engine {
class Texture;
}

namespace engine::ui {

enum class ImageType { simple, filled };
enum class FillMethod { horizontal, vertical, radial_360 };
enum class ImageShape { rectangle, ellipse, ring };

class Image final : public Graphic {
 public:
  std::shared_ptr<Texture> texture;  // a picture by its name under assets/; none: plain colour
  ImageType image_type = ImageType::simple;
  FillMethod fill_method = FillMethod::radial_360;
  int fill_origin = 0;
  bool fill_clockwise = true;
  float fill_amount = 1.0f;      // 0 … 1
  bool preserve_aspect = false;  // fit the picture inside the rectangle without stretching
  ImageShape shape = ImageShape::rectangle;
  float ring_thickness = 0.25f;  // of the radius, 0 … 1 (ring shape)

  template <class F>
  void fields(F& f) {
    graphic_fields(f);
    f("texture", texture);
    f("image_type", image_type);
    f("fill_method", fill_method);
    f("fill_origin", fill_origin);
    f("fill_clockwise", fill_clockwise);
    f("fill_amount", fill_amount);
    f("preserve_aspect", preserve_aspect);
    f("shape", shape);
    f("ring_thickness", ring_thickness);
  }
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::ImageType, {engine::ui::ImageType::simple, "simple"},
                  {engine::ui::ImageType::filled, "filled"});
ENGINE_ENUM_NAMES(engine::ui::FillMethod, {engine::ui::FillMethod::horizontal, "horizontal"},
                  {engine::ui::FillMethod::vertical, "vertical"},
                  {engine::ui::FillMethod::radial_360, "radial_360"});
ENGINE_ENUM_NAMES(engine::ui::ImageShape, {engine::ui::ImageShape::rectangle, "rectangle"},
                  {engine::ui::ImageShape::ellipse, "ellipse"},
                  {engine::ui::ImageShape::ring, "ring"});
