// The debug marker (F3, or bikeSetting.showNormalGizmos): the bike's box and its riding centre
// of mass, drawn over the picture.
#include "engine/core/transform.h"
#include "engine/render/gizmos.h"
#include "game/riding/bike_control.h"

namespace game {

namespace {

const engine::Color kMarkerColour{1.0f, 0.0f, 0.0f, 0.5f};
// A box of 0.5 × 1 × 2.5 m centred 0.625 m up (the up vector over 1.6), in the bike's frame at
// unit scale whatever the object's own scale.
constexpr engine::Vec3 kBoxCentre{0.0f, 1.0f / 1.6f, 0.0f};
constexpr engine::Vec3 kBoxHalfSize{0.25f, 0.5f, 1.25f};
constexpr float kCentreOfMassRadius = 0.2f;  // m

}  // namespace

void BikeControl::on_gui() {
  if (bikeSetting.showNormalGizmos == marker_toggled_) return;  // not shown
  const engine::Vec3 origin = transform().position();
  const engine::Quat rotation = transform().rotation();
  engine::Gizmos::wire_box(origin, rotation, kBoxCentre, kBoxHalfSize, kMarkerColour);
  engine::Gizmos::ball(origin + engine::rotate(rotation, bikeSetting.shiftCentre),
                       kCentreOfMassRadius, kMarkerColour);
}

}  // namespace game
