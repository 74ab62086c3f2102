// Terrain round a course: low along the course's path so hills never rise through the road,
// hills elsewhere, a ridge at the edge, and every triangle in one of the two meshes.
#include <gtest/gtest.h>

#include <algorithm>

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
