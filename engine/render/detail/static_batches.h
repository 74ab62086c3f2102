#pragma once
// Static batching: the mesh renderers on objects marked static, baked into a
// few vertex buffers in world space with their colours per vertex, grouped by
// picture, shadow flags and a coarse grid cell (so that culling still drops
// far parts of a course).
#include <glm/mat4x4.hpp>
#include <memory>
#include <vector>

#include "engine/math/math.h"

namespace engine {
class Mesh;
class MeshRenderer;
class Texture;
}  // namespace engine

namespace engine::detail {

// One static renderer as it stands this frame. Raw pointers are only compared
// (the renderer keeps its mesh and picture alive); the built batches keep
// their own references.
struct BatchSource {
  const MeshRenderer* renderer = nullptr;
  const Mesh* mesh = nullptr;
  uint64_t mesh_version = 0;
  glm::mat4 model{1.0f};
  Color color{1.0f};
  Color emission{0.0f};
  float smoothness = 0.0f;
  const Texture* texture = nullptr;
  std::shared_ptr<Texture> texture_owner;  // keeps a material's picture alive in the batch
  // A material's mapping (see kMaterialUvFunction): repeats per metre, spans
  // the width, on. Baked into the texture coordinates.
  Vec3 material_uv{0.0f};
  bool cast_shadows = true;
  bool receive_shadows = true;
  int backdrop = 0;  // see MeshRenderer::backdrop

  bool operator==(const BatchSource& o) const;
};

// One renderer's part of a batch: where its triangles are, in both forms,
// and its bounding sphere, so that culling and the choice of detail stay per
// object (and match what the renderer would draw for it alone).
struct BatchPiece {
  Vec3 center{0.0f};  // world bounding sphere
  float radius = 0.0f;
  int first = 0, count = 0;                // indices of the full-detail triangles
  int coarse_first = 0, coarse_count = 0;  // of the coarse form (the same when none)
  bool has_coarse = false;
  // A large mesh (terrain) is cut into pieces by area, so that what lies off
  // screen or outside the shadow's reach is skipped; its later pieces are
  // marked so that it still counts as one renderer.
  bool continues = false;
};

struct Batch {
  unsigned vao = 0, vbo = 0, ebo = 0;
  // Indices of 16 bits when every vertex can be named so (most batches: a cell of a course),
  // else 32.
  bool short_indices = false;
  Vec3 center{0.0f};  // world bounding sphere of every piece
  float radius = 0.0f;
  std::shared_ptr<Texture> texture;
  bool cast_shadows = true;
  bool receive_shadows = true;
  bool glossy = false;  // some piece has highlights (smoothness above 0)
  bool closed = false;  // every piece is a closed mesh (Mesh::closed)
  int backdrop = 0;
  std::vector<BatchPiece> pieces;
};

// The world bounding sphere of a mesh placed by `model`.
void world_sphere(const glm::mat4& model, const Mesh& mesh, Vec3& center, float& radius);

class StaticBatches {
 public:
  // By area: batches are split by a coarse grid over the world, so that
  // culling drops far parts of a course. A moving group is drawn whole.
  explicit StaticBatches(bool by_area = true) : by_area_(by_area) {}
  ~StaticBatches();
  StaticBatches(const StaticBatches&) = delete;
  StaticBatches& operator=(const StaticBatches&) = delete;
  // Rebuilds the batches when `sources` differ from what was batched; true if
  // it rebuilt. Needs the render context current.
  bool update(const std::vector<BatchSource>& sources);
  const std::vector<Batch>& batches() const { return batches_; }
  int batched_renderers() const { return int(built_from_.size()); }
  void invalidate() { valid_ = false; }
  // Deletes the GL objects (context current) and forgets everything.
  void release();

 private:
  void build(const std::vector<BatchSource>& sources);

  std::vector<BatchSource> built_from_;
  std::vector<Batch> batches_;
  bool valid_ = false;
  bool by_area_ = true;
};

}  // namespace engine::detail
