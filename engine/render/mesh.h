#pragma once
// Triangle meshes. Scene files name a mesh by its primitive ("box", "sphere",
// "cylinder", "capsule", "plane", "quad", "wedge", "torus"); code may also build
// one and add it to the asset cache under a name of its own.
//
// Primitive sizes, in metres, centred on the origin unless said otherwise:
//   box       1 × 1 × 1
//   sphere    diameter 1
//   cylinder  diameter 1, height 2 along y
//   capsule   diameter 1, height 2 along y (hemispherical ends)
//   plane     10 × 10 in x and z, facing +y, at y = 0
//   quad      1 × 1 in x and y, facing −z (towards a camera that looks along +z)
//   wedge     a ramp in a 1 × 1 × 1 box: the floor at y = −0.5, the slope
//             rising from the floor at z = −0.5 to the top at z = +0.5, where
//             a vertical back face closes it; ridden up along +z
//   torus     a ring around the y axis: 1 across, tube 0.2 thick
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/math/math.h"

namespace engine {

enum class PrimitiveType { box, sphere, cylinder, capsule, plane, quad, wedge, torus };

// An axis-aligned box: centre and half sizes.
struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
};

class Mesh : public Asset {
 public:
  struct Vertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec2 uv{0.0f};
  };

  Mesh() = default;
  ~Mesh() override;
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // Triangles as index triples. Each winds so that cross(b − a, c − a) points
  // out of the surface, the side that is drawn.
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  // A lower-detail form of the same shape that the renderer draws instead
  // when the mesh covers only a few pixels (round primitives have one).
  std::shared_ptr<Mesh> coarse;
  // The triangles enclose a solid (every primitive but the plane and the
  // quad). A ray from the sun then meets a face turned to it first, so the
  // shadow map takes the same depths from those faces alone.
  bool closed = false;

  // Call after changing vertices or indices: recomputes the bounds and makes
  // the renderer upload the mesh again.
  void mark_modified();

  // A mesh that can be made again (a terrain chunk) sets `remake`, which fills `vertices` and
  // `indices` with the very same triangles. The renderer then lets that copy go once its own
  // buffers hold them (release_cpu_copy), and has it made again before it reads the triangles
  // once more (a rebuild of the batches, a new GL context).
  std::function<void(Mesh&)> remake;
  void release_cpu_copy() const;
  void ensure_cpu_copy() const;
  // The triangles' indices, also while the copy is let go.
  size_t index_count() const { return released_ ? released_index_count_ : indices.size(); }
  const Bounds& bounds() const { return bounds_; }
  uint64_t version() const { return version_; }

  static std::shared_ptr<Mesh> create_primitive(PrimitiveType type);
  // The primitive's type for a scene name ("box", also "cube"); false if none.
  static bool primitive_from_name(std::string_view name, PrimitiveType& type);
  // The asset loader: a primitive by name, or null with `error` saying why.
  static std::shared_ptr<Mesh> load(const std::string& name, std::string& error);

  // GPU copy, owned by the renderer's context (see detail/gpu_context.h).
  struct GpuCopy {
    unsigned vao = 0, vbo = 0, ebo = 0;
    uint64_t context = 0;  // generation the objects were made in; 0: none
    uint64_t version = 0;
  };
  GpuCopy& gpu_copy() const { return gpu_; }

 private:
  Bounds bounds_;
  uint64_t version_ = 1;
  mutable bool released_ = false;
  mutable size_t released_index_count_ = 0;
  mutable GpuCopy gpu_;
};

}  // namespace engine
