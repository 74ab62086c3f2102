#include "engine/render/terrain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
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

void Terrain::build(std::shared_ptr<Mesh>& gentle, std::shared_ptr<Mesh>& steep) const {
  const int n = std::clamp(cells, 4, 256);
  const Vec2 half = size * 0.5f;
  std::vector<Vec3> points(size_t(n + 1) * size_t(n + 1));
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const float x = -half.x + size.x * float(i) / float(n);
      const float z = -half.y + size.y * float(j) / float(n);
      points[size_t(j) * size_t(n + 1) + size_t(i)] = {x, height_at(x, z), z};
    }
  auto at = [&](int i, int j) { return points[size_t(j) * size_t(n + 1) + size_t(i)]; };
  // Smooth normals from the neighbours' heights.
  auto normal = [&](int i, int j) {
    const Vec3 dx = at(std::min(i + 1, n), j) - at(std::max(i - 1, 0), j);
    const Vec3 dz = at(i, std::min(j + 1, n)) - at(i, std::max(j - 1, 0));
    return glm::normalize(glm::cross(dz, dx));
  };
  gentle = std::make_shared<Mesh>();
  steep = std::make_shared<Mesh>();
  // Triangles share the vertex of a grid point (its normal and coordinates are
  // the point's own), a sixth of the vertices of one copy per corner.
  constexpr uint32_t kNone = ~0u;
  std::vector<uint32_t> gentle_index(points.size(), kNone), steep_index(points.size(), kNone);
  auto triangle = [&](Mesh& m, int ia, int ja, int ib, int jb, int ic, int jc) {
    std::vector<uint32_t>& index = &m == gentle.get() ? gentle_index : steep_index;
    for (auto [i, j] : {std::pair{ia, ja}, std::pair{ib, jb}, std::pair{ic, jc}}) {
      uint32_t& slot = index[size_t(j) * size_t(n + 1) + size_t(i)];
      if (slot == kNone) {
        Mesh::Vertex v;
        v.position = at(i, j);
        v.normal = normal(i, j);
        v.uv = {v.position.x, v.position.z};
        slot = uint32_t(m.vertices.size());
        m.vertices.push_back(v);
      }
      m.indices.push_back(slot);
    }
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Two triangles a cell, wound so their faces point up.
      const int tris[2][6] = {{i, j, i, j + 1, i + 1, j}, {i + 1, j, i, j + 1, i + 1, j + 1}};
      for (const auto& t : tris) {
        const Vec3 a = at(t[0], t[1]), b = at(t[2], t[3]), c = at(t[4], t[5]);
        const Vec3 face = glm::normalize(glm::cross(b - a, c - a));
        triangle(face.y < kSteepCos ? *steep : *gentle, t[0], t[1], t[2], t[3], t[4], t[5]);
      }
    }
  gentle->mark_modified();
  steep->mark_modified();
}

void Terrain::awake() {
  auto* renderer = game_object().get_component<MeshRenderer>();
  if (!renderer) {
    log::error("Terrain on " + game_object().path() + " has no MeshRenderer to draw it");
    return;
  }
  std::shared_ptr<Mesh> gentle, steep;
  build(gentle, steep);
  MeshRenderer* cliff = nullptr;
  if (GameObject* o = cliffs_renderer.get()) cliff = o->get_component<MeshRenderer>();
  if (cliff) {
    renderer->mesh = gentle;
    cliff->mesh = steep;
    return;
  }
  // No renderer for the cliffs: one mesh holds everything.
  for (const Mesh::Vertex& v : steep->vertices) gentle->vertices.push_back(v);
  const uint32_t base = uint32_t(gentle->vertices.size() - steep->vertices.size());
  for (uint32_t i : steep->indices) gentle->indices.push_back(base + i);
  gentle->mark_modified();
  renderer->mesh = gentle;
}

}  // namespace engine
