#pragma once
// Draws a mesh at its object's transform in a plain lit colour. Objects marked
// static are combined by the renderer into few large batches, drawn in one
// call each; they are taken at the pose they have when batched and rebatched
// when one of them changes (moved, recoloured, switched off).
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
  // The surface colour; alpha below 1 draws the mesh see-through (then never batched).
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  // Light the surface gives off by itself (rgb, not dimmed by shade or shadow).
  Color emission{0.0f, 0.0f, 0.0f, 1.0f};
  float smoothness = 0.2f;  // 0 … 1: from matte to a small sharp highlight
  // A picture multiplied with the colour, by the mesh's texture coordinates.
  std::shared_ptr<Texture> texture;
  // A generated surface by name ("asphalt", "grass" …, see material.h) used
  // when no picture is given: tiled by the object's size in metres, tinted by
  // the colour (a colour left white takes the material's own).
  std::string material;
  bool cast_shadows = true;
  bool receive_shadows = true;
  // 0: drawn with the rest, near to far. Above 0: a large ground that most of
  // the scene covers (terrain 1, the flat ground under it 2), drawn after every
  // opaque surface of a lower value, so that its pixels hidden by what stands
  // on it fail the depth test instead of being shaded and then covered.
  int backdrop = 0;

  template <class F>
  void fields(F& f) {
    f("mesh", mesh);
    f("color", color);
    f("emission", emission);
    f("smoothness", smoothness);
    f("texture", texture);
    f("material", material);
    f("cast_shadows", cast_shadows);
    f("receive_shadows", receive_shadows);
    f("backdrop", backdrop);
  }

 protected:
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
};

}  // namespace engine
