// Terrain round a course: low along the course's path so hills never rise through the road,
// hills elsewhere, a ridge at the edge, and every triangle in one of the two meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/terrain.h"

namespace {

void set_up_course(engine::Terrain& t) {
  t.size = {800.0f, 800.0f};
  t.cells = 64;
  t.height = 40.0f;
  t.path = {{0.0f, 0.0f, -300.0f}, {0.0f, 0.0f, 0.0f}, {150.0f, 0.0f, 250.0f}};
}

TEST(Terrain, StaysAtItsOwnHeightAlongThePathAndRisesAwayFromItAndAtTheEdge) {
  engine::Terrain t;
  set_up_course(t);
  for (float s : {-300.0f, -120.0f, 0.0f}) EXPECT_FLOAT_EQ(t.height_at(0.0f, s), 0.0f) << s;
  EXPECT_FLOAT_EQ(t.height_at(75.0f + 20.0f, 125.0f), 0.0f);  // near the bend's leg, within 30 m
  float highest_off_path = 0.0f;
  for (float x = -300.0f; x <= -120.0f; x += 10.0f)
    for (float z = -300.0f; z <= 300.0f; z += 10.0f)
      highest_off_path = std::max(highest_off_path, t.height_at(x, z));
  EXPECT_GT(highest_off_path, 5.0f);
  EXPECT_LE(highest_off_path, 40.0f + 1e-3f);
  // The ridge: every point of the edge stands well up.
  for (float z = -400.0f; z <= 400.0f; z += 50.0f) EXPECT_GT(t.height_at(400.0f, z), 10.0f) << z;
}

TEST(Terrain, SplitsItsTrianglesIntoGentleGroundAndCliffsTheSameEveryTime) {
  engine::Terrain t;
  set_up_course(t);
  t.cliffs = 1.0f;
  std::shared_ptr<engine::Mesh> gentle, steep, again_gentle, again_steep;
  t.build(gentle, steep);
  t.build(again_gentle, again_steep);
  EXPECT_EQ((gentle->indices.size() + steep->indices.size()) / 3, size_t(64 * 64 * 2));
  EXPECT_GT(steep->indices.size(), 0u);
  EXPECT_EQ(gentle->indices.size(), again_gentle->indices.size());
  for (const engine::Mesh::Vertex& v : gentle->vertices) EXPECT_GT(v.normal.y, 0.0f);
  // Faces point up: the drawn side is the top.
  const auto& m = *gentle;
  const engine::Vec3 a = m.vertices[m.indices[0]].position, b = m.vertices[m.indices[1]].position,
                     c = m.vertices[m.indices[2]].position;
  EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
}

}  // namespace

namespace {

// Positions of every triangle, each as its three corners in order, sorted: two
// meshes drawn alike give the same list.
std::vector<std::array<float, 9>> triangles(const std::vector<const engine::Mesh*>& meshes) {
  std::vector<std::array<float, 9>> out;
  for (const engine::Mesh* m : meshes)
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
      std::array<float, 9> t;
      for (int k = 0; k < 3; ++k) {
        const engine::Vec3 p = m->vertices[m->indices[i + size_t(k)]].position;
        t[size_t(3 * k)] = p.x, t[size_t(3 * k + 1)] = p.y, t[size_t(3 * k + 2)] = p.z;
      }
      out.push_back(t);
    }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Terrain, ChunksHoldEveryTriangleOnceAndEachStaysInItsSquare) {
  engine::Terrain t;
  set_up_course(t);
  t.size = {800.0f, 300.0f};  // not square, and cells that no chunk count divides
  t.cells = 37;
  t.cliffs = 1.0f;
  std::shared_ptr<engine::Mesh> gentle, steep;
  t.build(gentle, steep);
  const auto whole = triangles({gentle.get(), steep.get()});
  struct Case {
    float metres;
    size_t chunks;
  };
  for (const Case c : {Case{128.0f, 6u * 2u}, Case{5000.0f, 1u}, Case{1.0f, 37u * 37u}}) {
    SCOPED_TRACE(c.metres);
    const auto chunks = t.build_chunks(c.metres);
    ASSERT_EQ(chunks.size(), c.chunks);
    std::vector<const engine::Mesh*> all;
    for (const auto& ch : chunks) {
      all.push_back(ch.gentle.get());
      all.push_back(ch.steep.get());
      // A chunk's corners all lie inside its own column and row of the grid.
      const float w = t.size.x / float(std::max(1, int(chunks.back().x) + 1));
      const float d = t.size.y / float(std::max(1, int(chunks.back().z) + 1));
      for (const engine::Mesh* m : {ch.gentle.get(), ch.steep.get()})
        for (const engine::Mesh::Vertex& v : m->vertices) {
          EXPECT_GE(v.position.x, -400.0f + w * float(ch.x) - 22.0f);
          EXPECT_LE(v.position.x, -400.0f + w * float(ch.x + 1) + 22.0f);
          EXPECT_GE(v.position.z, -150.0f + d * float(ch.z) - 9.0f);
          EXPECT_LE(v.position.z, -150.0f + d * float(ch.z + 1) + 9.0f);
        }
    }
    EXPECT_EQ(triangles(all), whole) << "no hole, no triangle twice";
  }
}

}  // namespace
