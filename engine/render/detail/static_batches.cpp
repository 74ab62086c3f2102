#include "engine/render/detail/static_batches.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/packing.hpp>
#include <map>
#include <tuple>

#include "engine/render/detail/gpu_context.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"

namespace engine::detail {

namespace {

constexpr float kCellSize = 32.0f;              // metres: grid for splitting batches
constexpr size_t kMaxBatchVertices = 1u << 20;  // keeps each upload a sane size
// Meshes of more triangles than this (terrain, the ground of a course) are cut
// into pieces of kSplitCell metres square, culled each on its own.
constexpr size_t kSplitTriangles = 4096;
constexpr float kSplitCell = 64.0f;

// 44 bytes a vertex instead of 64 in floats: the driver keeps every batch in
// memory for the whole scene. Position, normal and picture coordinates stay
// floats (a course spans hundreds of metres and its baked coordinates repeat
// per metre; the software renderer fetches a packed normal at a cost the
// frame shows); the colour, 0 … 1, at 8 bits like the picture it ends in;
// emission (above 1 on glowing parts) and smoothness at half precision.
struct BatchVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
  uint32_t color;        // r, g, b, a unsigned normalised, 8 bits each
  uint16_t emission[4];  // half floats: rgb emission, a smoothness
};
static_assert(sizeof(BatchVertex) == 44);

struct GroupKey {
  const Texture* texture;
  bool cast_shadows, receive_shadows;
  bool glossy;  // has highlights: matte batches skip their cost per pixel
  bool closed;  // closed meshes cast from the faces turned to the sun alone
  int backdrop;
  int cell_x, cell_z;
  auto tie() const {
    return std::tie(texture, cast_shadows, receive_shadows, glossy, closed, backdrop, cell_x,
                    cell_z);
  }
  bool operator<(const GroupKey& o) const { return tie() < o.tie(); }
};

// A batch being filled: full-detail triangles first, coarse ones in their own
// lists, joined behind them on upload.
struct Group {
  std::vector<BatchVertex> vertices, coarse_vertices;
  std::vector<uint32_t> indices, coarse_indices;
  std::vector<BatchPiece> pieces;
  std::shared_ptr<Texture> texture;
  bool cast_shadows = true, receive_shadows = true, glossy = false, closed = false;
  int backdrop = 0;
};

void upload(Group& g, std::vector<Batch>& out) {
  if (g.indices.empty()) return;
  Batch b;
  Vec3 lo = g.vertices[0].position, hi = lo;
  for (const BatchVertex& v : g.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  b.center = (lo + hi) * 0.5f;
  b.radius = glm::length(hi - lo) * 0.5f;
  b.texture = g.texture;
  b.cast_shadows = g.cast_shadows;
  b.receive_shadows = g.receive_shadows;
  b.glossy = g.glossy;
  b.closed = g.closed;
  b.backdrop = g.backdrop;

  const uint32_t vertex_base = uint32_t(g.vertices.size());
  const int index_base = int(g.indices.size());
  for (uint32_t& i : g.coarse_indices) i += vertex_base;
  for (BatchPiece& p : g.pieces)
    if (p.has_coarse) p.coarse_first += index_base;
  b.pieces = std::move(g.pieces);
  g.vertices.insert(g.vertices.end(), g.coarse_vertices.begin(), g.coarse_vertices.end());
  g.indices.insert(g.indices.end(), g.coarse_indices.begin(), g.coarse_indices.end());

  glGenVertexArrays(1, &b.vao);
  glGenBuffers(1, &b.vbo);
  glGenBuffers(1, &b.ebo);
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.vertices.size() * sizeof(BatchVertex)),
               g.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ebo);
  b.short_indices = g.vertices.size() <= size_t(UINT16_MAX) + 1;
  if (b.short_indices) {
    const std::vector<uint16_t> short_indices(g.indices.begin(), g.indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(short_indices.size() * sizeof(uint16_t)),
                 short_indices.data(), GL_STATIC_DRAW);
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(g.indices.size() * sizeof(uint32_t)),
                 g.indices.data(), GL_STATIC_DRAW);
  }
  const GLsizei stride = sizeof(BatchVertex);
  auto attribute = [&](GLuint index, GLint size, GLenum type, GLboolean normalized, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalized, stride,
                          reinterpret_cast<const void*>(offset));
  };
  attribute(0, 3, GL_FLOAT, GL_FALSE, offsetof(BatchVertex, position));
  attribute(1, 3, GL_FLOAT, GL_FALSE, offsetof(BatchVertex, normal));
  attribute(2, 2, GL_FLOAT, GL_FALSE, offsetof(BatchVertex, uv));
  attribute(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(BatchVertex, color));
  attribute(4, 4, GL_HALF_FLOAT, GL_FALSE, offsetof(BatchVertex, emission));
  glBindVertexArray(0);
  out.push_back(std::move(b));

  // The group goes on filling a fresh batch with the same key.
  g.vertices.clear();
  g.indices.clear();
  g.coarse_vertices.clear();
  g.coarse_indices.clear();
  g.pieces.clear();
}

float max_scale(const glm::mat4& m) {
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

// A material's picture on a vertex: the same box mapping as the vertex
// shader's material_uv(), so a batched mesh looks as it does drawn alone.
Vec2 material_uv(const Mesh::Vertex& v, Vec3 size, Vec3 mapping) {
  const Vec3 p = v.position * size;
  const Vec3 an = glm::abs(v.normal);
  const bool side = an.x > an.y && an.x >= an.z;
  Vec2 uv = side ? Vec2(p.z, p.y) : (an.y >= an.z ? Vec2(p.x, p.z) : Vec2(p.x, p.y));
  uv *= mapping.x;
  if (mapping.y > 0.5f && !side) uv.x = v.position.x + 0.5f;
  return uv;
}

// Appends a mesh moved into world space by `model`; returns the first index.
int bake(const Mesh& m, const glm::mat4& model, const BatchSource& s,
         std::vector<BatchVertex>& vertices, std::vector<uint32_t>& indices) {
  // The same arithmetic as the vertex shader's, so a batched mesh lands on
  // the same pixels as when it is drawn alone.
  const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(model)));
  const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
  const uint32_t color = glm::packUnorm4x8(glm::clamp(Vec4(s.color), 0.0f, 1.0f));
  const glm::u16vec4 emission(
      glm::packHalf(Vec4(s.emission.r, s.emission.g, s.emission.b, s.smoothness)));
  const uint32_t base = uint32_t(vertices.size());
  const int first = int(indices.size());
  const Vec3 size{glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                  glm::length(Vec3(model[2]))};
  for (const Mesh::Vertex& v : m.vertices) {
    const Vec2 uv = s.material_uv.z > 0.5f ? material_uv(v, size, s.material_uv) : v.uv;
    vertices.push_back({Vec3(model * Vec4(v.position, 1.0f)),
                        normal_matrix * v.normal,
                        uv,
                        color,
                        {emission.x, emission.y, emission.z, emission.w}});
  }
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    uint32_t a = base + m.indices[i], b = base + m.indices[i + 1], c = base + m.indices[i + 2];
    // A mirrored object turns its triangles inside out; baked into world
    // space they must be turned back.
    if (mirrored) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  return first;
}

// Cuts a piece's triangles (baked at the end of `indices`) into pieces by the
// square of kSplitCell metres their middle lies in, rows of squares in order
// so that neighbours in view join into one range of the draw.
void split_piece(const BatchPiece& whole, const std::vector<BatchVertex>& vertices,
                 std::vector<uint32_t>& indices, std::vector<BatchPiece>& out) {
  struct Tri {
    int cell_z, cell_x;
    uint32_t a, b, c;
  };
  std::vector<Tri> tris;
  tris.reserve(size_t(whole.count / 3));
  for (int i = whole.first; i + 2 < whole.first + whole.count; i += 3) {
    const uint32_t a = indices[size_t(i)], b = indices[size_t(i) + 1], c = indices[size_t(i) + 2];
    const Vec3 mid = (vertices[a].position + vertices[b].position + vertices[c].position) / 3.0f;
    tris.push_back(
        {int(std::floor(mid.z / kSplitCell)), int(std::floor(mid.x / kSplitCell)), a, b, c});
  }
  std::stable_sort(tris.begin(), tris.end(), [](const Tri& p, const Tri& q) {
    return std::tie(p.cell_z, p.cell_x) < std::tie(q.cell_z, q.cell_x);
  });
  size_t at = size_t(whole.first);
  for (size_t i = 0; i < tris.size();) {
    BatchPiece piece;
    piece.first = int(at);
    piece.continues = i > 0;
    Vec3 lo(1e30f), hi(-1e30f);
    size_t j = i;
    for (; j < tris.size() && tris[j].cell_z == tris[i].cell_z && tris[j].cell_x == tris[i].cell_x;
         ++j) {
      for (uint32_t v : {tris[j].a, tris[j].b, tris[j].c}) {
        lo = glm::min(lo, vertices[v].position);
        hi = glm::max(hi, vertices[v].position);
        indices[at++] = v;
      }
    }
    piece.count = int(at) - piece.first;
    piece.coarse_first = piece.first;
    piece.coarse_count = piece.count;
    piece.center = (lo + hi) * 0.5f;
    piece.radius = glm::length(hi - lo) * 0.5f;
    out.push_back(piece);
    i = j;
  }
}

}  // namespace

void world_sphere(const glm::mat4& model, const Mesh& mesh, Vec3& center, float& radius) {
  center = Vec3(model * Vec4(mesh.bounds().center, 1.0f));
  radius = glm::length(mesh.bounds().extents) * max_scale(model);
}

bool BatchSource::operator==(const BatchSource& o) const {
  return renderer == o.renderer && mesh == o.mesh && mesh_version == o.mesh_version &&
         model == o.model && color == o.color && emission == o.emission &&
         smoothness == o.smoothness && texture == o.texture && material_uv == o.material_uv &&
         cast_shadows == o.cast_shadows && receive_shadows == o.receive_shadows &&
         backdrop == o.backdrop;
}

StaticBatches::~StaticBatches() { release(); }

void StaticBatches::release() {
  if (render_context_generation() != 0) {
    for (Batch& b : batches_) {
      glDeleteVertexArrays(1, &b.vao);
      glDeleteBuffers(1, &b.vbo);
      glDeleteBuffers(1, &b.ebo);
    }
  }
  batches_.clear();
  built_from_.clear();
  valid_ = false;
}

bool StaticBatches::update(const std::vector<BatchSource>& sources) {
  if (valid_ && sources == built_from_) return false;
  release();
  build(sources);
  built_from_ = sources;
  valid_ = true;
  return true;
}

void StaticBatches::build(const std::vector<BatchSource>& sources) {
  std::map<GroupKey, Group> groups;
  for (const BatchSource& s : sources) {
    const Mesh& mesh = *s.mesh;
    const Mesh& coarse = mesh.coarse ? *mesh.coarse : mesh;
    mesh.ensure_cpu_copy();
    coarse.ensure_cpu_copy();
    BatchPiece piece;
    world_sphere(s.model, mesh, piece.center, piece.radius);
    const bool glossy = s.smoothness > 0.0f;
    GroupKey key{s.texture,
                 s.cast_shadows,
                 s.receive_shadows,
                 glossy,
                 mesh.closed,
                 s.backdrop,
                 by_area_ ? int(std::floor(piece.center.x / kCellSize)) : 0,
                 by_area_ ? int(std::floor(piece.center.z / kCellSize)) : 0};
    Group& g = groups[key];
    if (g.vertices.size() + g.coarse_vertices.size() + mesh.vertices.size() +
            coarse.vertices.size() >
        kMaxBatchVertices)
      upload(g, batches_);
    if (!g.texture && s.texture) g.texture = s.texture_owner;
    g.cast_shadows = s.cast_shadows;
    g.receive_shadows = s.receive_shadows;
    g.glossy = glossy;
    g.closed = mesh.closed;
    g.backdrop = s.backdrop;

    piece.first = bake(mesh, s.model, s, g.vertices, g.indices);
    piece.count = int(mesh.indices.size() / 3 * 3);
    piece.has_coarse = mesh.coarse != nullptr;
    if (piece.has_coarse) {
      piece.coarse_first = bake(coarse, s.model, s, g.coarse_vertices, g.coarse_indices);
      piece.coarse_count = int(coarse.indices.size() / 3 * 3);
    } else {
      piece.coarse_first = piece.first;
      piece.coarse_count = piece.count;
    }
    if (by_area_ && !piece.has_coarse && size_t(piece.count / 3) > kSplitTriangles)
      split_piece(piece, g.vertices, g.indices, g.pieces);
    else
      g.pieces.push_back(piece);
  }
  for (auto& [key, g] : groups) upload(g, batches_);
  // The batches hold the triangles now; meshes that can be made again let their copies go.
  for (const BatchSource& s : sources) {
    s.mesh->release_cpu_copy();
    if (s.mesh->coarse) s.mesh->coarse->release_cpu_copy();
  }
}

}  // namespace engine::detail
