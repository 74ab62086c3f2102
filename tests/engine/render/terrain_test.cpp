// Terrain round a course: low along the course's path so hills never rise through the road,
// hills elsewhere, a ridge at the edge, and every triangle in one of the two meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/terrain.h"
#include "tests/engine/render/render_fixture.h"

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

// Drawn in a window: the chunks give the picture the whole mesh gives (no
// gap, no shadow lost near the camera, none added far off), cover the flat
// ground drawn after them, and leave out what lies behind the camera.
class TerrainDrawTest : public render_test::WindowedRenderTest {
 protected:
  // A static terrain round the test course, its steep faces on a renderer of their own.
  static engine::Terrain* add_terrain() {
    using engine::Color;
    auto* o = engine::GameObject::create("Terrain");
    o->set_active(false);
    o->set_static(true);
    o->add_component<engine::MeshRenderer>()->color = Color{0.3f, 0.6f, 0.2f, 1.0f};
    auto* cliffs = engine::GameObject::create("Cliffs");
    cliffs->transform().set_parent(&o->transform(), false);
    cliffs->set_static(true);
    cliffs->add_component<engine::MeshRenderer>()->color = Color{0.5f, 0.45f, 0.4f, 1.0f};
    auto* t = o->add_component<engine::Terrain>();
    set_up_course(*t);
    t->cliffs = 1.0f;
    t->cliffs_renderer = cliffs;
    o->set_active(true);
    return t;
  }
};

TEST_F(TerrainDrawTest, ChunksDrawThePictureOfTheWholeMesh) {
  using engine::Color;
  engine::Camera* camera = add_camera({0.0f, 3.0f, -280.0f}, {6.0f, 0.0f, 0.0f});
  add_sun({35.0f, 40.0f, 0.0f}, true);
  // A slab by the path throws a shadow within the shadows' reach.
  add_mesh("box", {0.0f, 2.0f, -268.0f}, Color{0.9f, 0.9f, 0.2f, 1.0f}, {3.0f, 0.4f, 3.0f});
  // The ground under the terrain, as a course has it: red, so any of it that
  // shows through is plain to see.
  auto* ground = add_mesh("box", {0.0f, -0.55f, 0.0f}, Color{1.0f, 0.0f, 0.0f, 1.0f},
                          {2000.0f, 1.0f, 2000.0f});
  ground->backdrop = 2;
  ground->game_object().set_static(true);

  engine::Terrain* t = add_terrain();
  engine::GameObject* o = &t->game_object();
  render().set_quality_level(2);
  const engine::Image chunked = frame();
  const int chunk_triangles = render().stats().triangles;
  ASSERT_FALSE(chunked.empty());

  // The same ground as two whole meshes, drawn with the rest.
  std::shared_ptr<engine::Mesh> gentle, steep;
  t->build(gentle, steep);
  o->set_active(false);
  auto* whole = add_mesh("box", {}, Color{0.3f, 0.6f, 0.2f, 1.0f});
  whole->mesh = gentle;
  whole->game_object().set_static(true);
  auto* whole_cliffs = add_mesh("box", {}, Color{0.5f, 0.45f, 0.4f, 1.0f});
  whole_cliffs->mesh = steep;
  whole_cliffs->game_object().set_static(true);
  const engine::Image reference = frame();

  ASSERT_EQ(chunked.rgba.size(), reference.rgba.size());
  int differing = 0, red = 0;
  for (size_t i = 0; i < chunked.rgba.size(); i += 4) {
    for (size_t k = 0; k < 3; ++k)
      if (std::abs(int(chunked.rgba[i + k]) - int(reference.rgba[i + k])) > 3) {
        ++differing;
        break;
      }
    if (chunked.rgba[i] > 200 && chunked.rgba[i + 1] < 60 && chunked.rgba[i + 2] < 60) ++red;
  }
  EXPECT_LE(differing, int(chunked.rgba.size() / 4 / 1000));
  EXPECT_EQ(red, 0) << "the ground shows through the terrain";
  // The slab's shadow is on both pictures.
  const Color shade = pixel_at(chunked, *camera, {0.0f, 0.0f, -266.5f});
  const Color sun = pixel_at(chunked, *camera, {6.0f, 0.0f, -262.0f});
  EXPECT_LT(shade.g, 0.8f * sun.g);
  EXPECT_LT(chunk_triangles, 64 * 64 * 2 * 3 / 4) << "what lies behind the camera is culled";
}

// The chunks' triangles live in the renderer's batches: the meshes let their own copies go, and
// every later need of them (the batches built again, the chunks drawn one by one, a new GL
// context) makes them again, so the picture stays the same.
TEST_F(TerrainDrawTest, ChunksLetTheirCopiesGoAndDrawTheSameWhenBuiltAgain) {
  add_camera({0.0f, 3.0f, -280.0f}, {6.0f, 0.0f, 0.0f});
  add_sun({35.0f, 40.0f, 0.0f}, true);
  engine::Terrain* t = add_terrain();
  render().set_quality_level(2);
  const engine::Image first = frame();
  ASSERT_FALSE(first.empty());
  std::vector<std::shared_ptr<engine::Mesh>> chunks;
  for (engine::Transform* under :
       {&t->game_object().transform(), &engine::GameObject::find("Terrain/Cliffs")->transform()})
    for (const engine::Transform* c : under->children())
      if (auto* r = c->game_object().get_component<engine::MeshRenderer>(); r && r->mesh)
        chunks.push_back(r->mesh);
  ASSERT_GT(chunks.size(), 2u);
  std::vector<uint64_t> versions;
  for (const auto& m : chunks) {
    EXPECT_TRUE(m->vertices.empty());
    EXPECT_GT(m->index_count(), 0u);
    versions.push_back(m->version());
  }

  render().invalidate_static_batches();
  EXPECT_EQ(frame().rgba, first.rgba) << "batches built again";
  for (size_t i = 0; i < chunks.size(); ++i) {
    // A new version would have the batches built again every frame.
    EXPECT_EQ(chunks[i]->version(), versions[i]) << "made again, yet the same mesh";
    EXPECT_TRUE(chunks[i]->vertices.empty()) << "let go again";
  }
  render().set_static_batching(false);
  const engine::Image alone = frame();
  render().set_static_batching(true);
  render().attach_window(*window);  // already attached: nothing happens
  render().detach_window();
  render().attach_window(*window);
  EXPECT_EQ(frame().rgba, first.rgba) << "in a new GL context";
  // Drawn one by one, world space is reached on the GPU instead: the last bit rounds apart.
  int differing = 0;
  for (size_t i = 0; i < first.rgba.size(); ++i)
    if (std::abs(int(first.rgba[i]) - int(alone.rgba[i])) > 3) ++differing;
  EXPECT_LE(differing, int(first.rgba.size() / 1000));
  EXPECT_GT(render().stats().triangles, 0);
}
