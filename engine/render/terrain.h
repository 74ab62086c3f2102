#pragma once
// Ground around a course, made from a height field when the object wakes: hills
// of seeded noise, terraced into cliffs, that sink to the object's own height
// along a path (the course's centre line) so they never rise through the road,
// and climb into a ridge at the edges so the world ends in hills, not in a void.
// The gentle triangles go to the object's MeshRenderer, the steep ones to the
// renderer on `cliffs` (another material, say "rock"), when it is given.
// It is drawn in chunks of about kChunkMetres square, objects of their own
// under the two renderers' objects, which keep no mesh themselves.
// Scenery only: it has no collider (a course's out-of-bounds ground stays
// what the bike lands on).
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {

class GameObject;
class Mesh;

class Terrain : public Component {
 public:
  Vec2 size{600.0f, 600.0f};  // metres along x and z, centred on the object
  int cells = 96;             // grid cells along each side (4 … 256)
  float height = 40.0f;       // metres the hills rise above the object at most
  float feature = 150.0f;     // metres across a typical hill
  float cliffs = 0.35f;       // 0 … 1: how much the slopes are terraced into steps and cliffs
  float step = 8.0f;          // metres from one terrace to the next
  int seed = 1;
  // The course's centre line in the object's own space (y ignored): within
  // `clear_width` metres of it the ground stays at the object's height, and
  // the hills rise over the next `slope_width`.
  std::vector<Vec3> path;
  float clear_width = 30.0f;           // metres either side of the path
  float slope_width = 60.0f;           // metres
  float rim = 1.0f;                    // how high the edges climb, times `height` (0: no ridge)
  Handle<GameObject> cliffs_renderer;  // the object whose MeshRenderer takes the steep faces

  template <class F>
  void fields(F& f) {
    f("size", size);
    f("cells", cells);
    f("height", height);
    f("feature", feature);
    f("cliffs", cliffs);
    f("step", step);
    f("seed", seed);
    f("path", path);
    f("clear_width", clear_width);
    f("slope_width", slope_width);
    f("rim", rim);
    f("cliffs_renderer", cliffs_renderer);
  }

  // The height of the ground at a point of the object's own x and z, metres
  // above the object.
  float height_at(float x, float z) const;
  // Builds the two meshes (gentle and steep) as height_at() gives them; a
  // triangle is steep when its slope passes 40°.
  void build(std::shared_ptr<Mesh>& gentle, std::shared_ptr<Mesh>& steep) const;

  // The same triangles cut along grid lines into chunks of about
  // `chunk_metres` square (at least a cell), row by row along z.
  struct Chunk {
    int x = 0, z = 0;  // the chunk's column and row
    std::shared_ptr<Mesh> gentle, steep;
  };
  static constexpr float kChunkMetres = 128.0f;
  std::vector<Chunk> build_chunks(float chunk_metres = kChunkMetres) const;

 protected:
  void awake() override;
};

}  // namespace engine
