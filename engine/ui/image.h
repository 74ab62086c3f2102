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
// Which corners `corner_radius` rounds: a panel's header strip rounds only its
// top ones, so it follows the panel's outline and keeps a straight lower edge.
enum class RoundedCorners { all, top, bottom };
// A vector icon drawn over the image in `icon_color`, centred and sized to
// `icon_size` of the rectangle's shorter side: buttons show a shape rather
// than a word, the same in every language.
enum class ImageIcon {
  none,
  arrow_left,
  arrow_right,
  arrow_up,
  arrow_down,
  throttle,    // a pedal pressed: an up-pointing chevron pair
  brake,       // a down-pointing chevron pair
  hand_brake,  // a "P" in a circle
  boost,       // a lightning bolt
  pause,
  play,
  restart,     // a circular arrow
  reposition,  // a location pin
  home,
  close,
  check,
  settings,  // a cog
  cart,      // the store
  star,
  lock,
  sound,
  video,      // a play triangle in a screen
  gift,       // a reward
  motorbike,  // a bike seen from the side
};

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
  // Style: rounded corners, a soft drop shadow and an outline (all in canvas
  // units), for the rectangle shape; shadows and outlines also follow ellipses.
  float corner_radius = 0.0f;
  RoundedCorners rounded_corners = RoundedCorners::all;
  Color shadow_color{0.0f, 0.0f, 0.0f, 0.0f};   // alpha 0: no shadow
  Vec2 shadow_offset{0.0f, 4.0f};               // right and down
  float shadow_blur = 8.0f;                     // how far the shadow spreads
  Color outline_color{0.0f, 0.0f, 0.0f, 0.0f};  // alpha 0: no outline
  float outline_width = 2.0f;
  ImageIcon icon = ImageIcon::none;
  Color icon_color{1.0f, 1.0f, 1.0f, 1.0f};
  float icon_size = 0.55f;  // of the shorter side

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
    f("corner_radius", corner_radius);
    f("rounded_corners", rounded_corners);
    f("shadow_color", shadow_color);
    f("shadow_offset", shadow_offset);
    f("shadow_blur", shadow_blur);
    f("outline_color", outline_color);
    f("outline_width", outline_width);
    f("icon", icon);
    f("icon_color", icon_color);
    f("icon_size", icon_size);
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
ENGINE_ENUM_NAMES(engine::ui::RoundedCorners, {engine::ui::RoundedCorners::all, "all"},
                  {engine::ui::RoundedCorners::top, "top"},
                  {engine::ui::RoundedCorners::bottom, "bottom"});
ENGINE_ENUM_NAMES(
    engine::ui::ImageIcon, {engine::ui::ImageIcon::none, "none"},
    {engine::ui::ImageIcon::arrow_left, "arrow_left"},
    {engine::ui::ImageIcon::arrow_right, "arrow_right"},
    {engine::ui::ImageIcon::arrow_up, "arrow_up"},
    {engine::ui::ImageIcon::arrow_down, "arrow_down"},
    {engine::ui::ImageIcon::throttle, "throttle"}, {engine::ui::ImageIcon::brake, "brake"},
    {engine::ui::ImageIcon::hand_brake, "hand_brake"}, {engine::ui::ImageIcon::boost, "boost"},
    {engine::ui::ImageIcon::pause, "pause"}, {engine::ui::ImageIcon::play, "play"},
    {engine::ui::ImageIcon::restart, "restart"}, {engine::ui::ImageIcon::reposition, "reposition"},
    {engine::ui::ImageIcon::home, "home"}, {engine::ui::ImageIcon::close, "close"},
    {engine::ui::ImageIcon::check, "check"}, {engine::ui::ImageIcon::settings, "settings"},
    {engine::ui::ImageIcon::cart, "cart"}, {engine::ui::ImageIcon::star, "star"},
    {engine::ui::ImageIcon::lock, "lock"}, {engine::ui::ImageIcon::sound, "sound"},
    {engine::ui::ImageIcon::video, "video"}, {engine::ui::ImageIcon::gift, "gift"},
    {engine::ui::ImageIcon::motorbike, "motorbike"});
