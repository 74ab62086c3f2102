#include "engine/render/terrain.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {

constexpr float kSteepCos = 0.766f;  // cos 40°: steeper triangles are cliff

// The distance from p to the segment a–b, in the x–z plane.
float segment_distance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

float smoothstep01(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float Terrain::height_at(float x, float z) const {
  const Vec2 half = glm::max(size * 0.5f, Vec2(1.0f));
  // Noise over the terrain's square; the period only has to be large enough
  // not to repeat across it.
  const float span = std::max(half.x, half.y) * 2.0f;
  const int period = std::max(2, int(std::round(span / std::max(feature, 1.0f))));
  const float u = (x + half.x) / span, v = (z + half.y) / span;
  const uint32_t s = uint32_t(seed) * 7919u + 3u;
  float h = tiling_fbm(u, v, period, 5, 0.5f, s);
  h = std::clamp((h - 0.3f) / 0.55f, 0.0f, 1.0f);  // broad lowlands between the hills
  float metres = h * height;
  // Terraces: flat steps joined by steep faces.
  if (cliffs > 0.0f && step > 0.0f) {
    const float k = metres / step;
    const float f = k - std::floor(k);
    const float terraced = (std::floor(k) + smoothstep01((f - 0.7f) / 0.3f)) * step;
    metres += (terraced - metres) * std::clamp(cliffs, 0.0f, 1.0f);
  }
  // A ridge round the edge closes the view.
  if (rim > 0.0f) {
    const float edge = std::min(half.x - std::abs(x), half.y - std::abs(z));
    const float ridge = 1.0f - smoothstep01(edge / std::max(0.15f * span, 1.0f));
    const float bumps = 0.6f + 0.4f * tiling_noise(u, v, period * 2, s + 1u);
    metres = std::max(metres, ridge * rim * height * bumps);
  }
  // Down to the object's height along the course, ridge and all: nothing rises
  // through the road.
  if (!path.empty()) {
    float d = 1e9f;
    const Vec2 p{x, z};
    if (path.size() == 1) d = glm::length(p - Vec2(path[0].x, path[0].z));
    for (size_t i = 0; i + 1 < path.size(); ++i)
      d = std::min(d, segment_distance(p, {path[i].x, path[i].z}, {path[i + 1].x, path[i + 1].z}));
    metres *= smoothstep01((d - clear_width) / std::max(slope_width, 1.0f));
  }
  return metres;
}

namespace {

// The grid's heights, made once for every chunk and kept by the chunks' meshes to make their
// triangles again (see Mesh::remake): a point's other coordinates and its smooth normal follow
// from its place and its neighbours' heights, worked out as they are needed.
struct Grid {
  int n = 0;
  Vec2 size{0.0f}, half{0.0f};
  std::vector<float> heights;
  float x_at(int i) const { return -half.x + size.x * float(i) / float(n); }
  float z_at(int j) const { return -half.y + size.y * float(j) / float(n); }
  Vec3 at(int i, int j) const {
    return {x_at(i), heights[size_t(j) * size_t(n + 1) + size_t(i)], z_at(j)};
  }
  Vec3 normal(int i, int j) const {
    const Vec3 dx = at(std::min(i + 1, n), j) - at(std::max(i - 1, 0), j);
    const Vec3 dz = at(i, std::min(j + 1, n)) - at(i, std::max(j - 1, 0));
    return glm::normalize(glm::cross(dz, dx));
  }
};

// The triangles of the cells [i0, i1) × [j0, j1), gentle and steep apart.
// Triangles share the vertex of a grid point (its normal and coordinates are
// the point's own), a sixth of the vertices of one copy per corner.
void build_cells(const Grid& g, int i0, int i1, int j0, int j1, Mesh& gentle, Mesh& steep) {
  const int w = i1 - i0 + 1;
  constexpr uint32_t kNone = ~0u;
  std::vector<uint32_t> gentle_index(size_t(w) * size_t(j1 - j0 + 1), kNone),
      steep_index(gentle_index.size(), kNone);
  auto triangle = [&](bool is_steep, const int* t) {
    Mesh& m = is_steep ? steep : gentle;
    std::vector<uint32_t>& index = is_steep ? steep_index : gentle_index;
    for (int k = 0; k < 3; ++k) {
      const int i = t[2 * k], j = t[2 * k + 1];
      uint32_t& slot = index[size_t(j - j0) * size_t(w) + size_t(i - i0)];
      if (slot == kNone) {
        Mesh::Vertex v;
        v.position = g.at(i, j);
        v.normal = g.normal(i, j);
        v.uv = {v.position.x, v.position.z};
        slot = uint32_t(m.vertices.size());
        m.vertices.push_back(v);
      }
      m.indices.push_back(slot);
    }
  };
  for (int j = j0; j < j1; ++j)
    for (int i = i0; i < i1; ++i) {
      // Two triangles a cell, wound so their faces point up.
      const int tris[2][6] = {{i, j, i, j + 1, i + 1, j}, {i + 1, j, i, j + 1, i + 1, j + 1}};
      for (const auto& t : tris) {
        const Vec3 a = g.at(t[0], t[1]), b = g.at(t[2], t[3]), c = g.at(t[4], t[5]);
        const Vec3 face = glm::normalize(glm::cross(b - a, c - a));
        triangle(face.y < kSteepCos, t);
      }
    }
  gentle.mark_modified();
  steep.mark_modified();
}

Grid make_grid(const Terrain& t) {
  Grid g;
  const int n = g.n = std::clamp(t.cells, 4, 256);
  g.size = t.size;
  g.half = t.size * 0.5f;
  g.heights.resize(size_t(n + 1) * size_t(n + 1));
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      g.heights[size_t(j) * size_t(n + 1) + size_t(i)] = t.height_at(g.x_at(i), g.z_at(j));
  return g;
}

}  // namespace

void Terrain::build(std::shared_ptr<Mesh>& gentle, std::shared_ptr<Mesh>& steep) const {
  const Grid g = make_grid(*this);
  gentle = std::make_shared<Mesh>();
  steep = std::make_shared<Mesh>();
  build_cells(g, 0, g.n, 0, g.n, *gentle, *steep);
}

std::vector<Terrain::Chunk> Terrain::build_chunks(float chunk_metres) const {
  // Kept by the chunks' meshes, which make their triangles again from it when the renderer
  // needs them after letting its copy go.
  const auto grid = std::make_shared<const Grid>(make_grid(*this));
  const Grid& g = *grid;
  // As many chunks along each side as make them about chunk_metres across,
  // never less than a cell.
  const float across = std::max(chunk_metres, 1.0f);
  const int nx = std::clamp(int(std::round(size.x / across)), 1, g.n);
  const int nz = std::clamp(int(std::round(size.y / across)), 1, g.n);
  std::vector<Chunk> out;
  for (int cz = 0; cz < nz; ++cz)
    for (int cx = 0; cx < nx; ++cx) {
      Chunk c;
      c.x = cx, c.z = cz;
      c.gentle = std::make_shared<Mesh>();
      c.steep = std::make_shared<Mesh>();
      const int i0 = g.n * cx / nx, i1 = g.n * (cx + 1) / nx;
      const int j0 = g.n * cz / nz, j1 = g.n * (cz + 1) / nz;
      build_cells(g, i0, i1, j0, j1, *c.gentle, *c.steep);
      for (const bool steep : {false, true})
        (steep ? c.steep : c.gentle)->remake = [grid, i0, i1, j0, j1, steep](Mesh& m) {
          Mesh other;
          build_cells(*grid, i0, i1, j0, j1, steep ? other : m, steep ? m : other);
        };
      out.push_back(std::move(c));
    }
  return out;
}
namespace {

void append(Mesh& m, const Mesh& more) {
  const uint32_t base = uint32_t(m.vertices.size());
  m.vertices.insert(m.vertices.end(), more.vertices.begin(), more.vertices.end());
  for (uint32_t i : more.indices) m.indices.push_back(base + i);
}

// A chunk's renderer under `parent`, drawn as `look` is.
void add_chunk(GameObject& parent, const std::string& name, const MeshRenderer& look,
               std::shared_ptr<Mesh> mesh) {
  World* w = current_world();
  if (mesh->indices.empty() || !w) return;
  GameObject* o = w->create_object(name, &parent.transform(), false);
  o->set_static(parent.is_static());
  o->set_layer(parent.layer());
  auto* r = o->add_component<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->color = look.color;
  r->emission = look.emission;
  r->smoothness = look.smoothness;
  r->texture = look.texture;
  r->material = look.material;
  r->cast_shadows = look.cast_shadows;
  r->receive_shadows = look.receive_shadows;
  // What stands on the terrain is drawn before it (see MeshRenderer::backdrop).
  r->backdrop = std::max(look.backdrop, 1);
  o->set_active(true);
}

}  // namespace

void Terrain::awake() {
  auto* renderer = game_object().get_component<MeshRenderer>();
  if (!renderer) {
    log::error("Terrain on " + game_object().path() + " has no MeshRenderer to draw it");
    return;
  }
  MeshRenderer* cliff = nullptr;
  if (GameObject* o = cliffs_renderer.get()) cliff = o->get_component<MeshRenderer>();
  // Drawn in chunks, each its own object, so that the renderer culls what is
  // off screen or beyond sight, sorts the rest near to far (hidden pixels are
  // not shaded) and spares far chunks the shadow lookups they cannot use.
  for (Chunk& c : build_chunks(kChunkMetres)) {
    const std::string name = "Chunk " + std::to_string(c.x) + " " + std::to_string(c.z);
    if (!cliff) {
      // No renderer for the cliffs: the chunk's one mesh holds everything.
      append(*c.gentle, *c.steep);
      c.gentle->mark_modified();
      c.gentle->remake = [gentle = std::move(c.gentle->remake),
                          steep = std::move(c.steep->remake)](Mesh& m) {
        Mesh cliffs;
        gentle(m);
        steep(cliffs);
        append(m, cliffs);
      };
    }
    add_chunk(game_object(), name, *renderer, c.gentle);
    if (cliff) add_chunk(cliff->game_object(), name, *cliff, c.steep);
  }
  renderer->mesh = nullptr;
  if (cliff) cliff->mesh = nullptr;
}

}  // namespace engine
