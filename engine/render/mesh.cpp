#include "engine/render/mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/render/detail/gpu_context.h"

namespace engine {

namespace {

// How finely round primitives are cut: around spheres, cylinders and
// capsules; pole to pole; around a torus and around its tube.
struct Detail {
  int segments, rings, torus_ring, torus_tube;
};
constexpr Detail kFine{24, 16, 32, 12};
// The stand-in drawn when the mesh covers few pixels: about a quarter of the triangles.
constexpr Detail kCoarse{12, 8, 16, 6};

struct Builder {
  Mesh& mesh;
  uint32_t add(Vec3 p, Vec3 n, Vec2 uv) {
    mesh.vertices.push_back({p, n, uv});
    return uint32_t(mesh.vertices.size() - 1);
  }
  // Adds a triangle wound so that it faces where its vertices' normals point;
  // generators then need not get every winding right by hand.
  void triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = mesh.vertices;
    Vec3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    Vec3 normals = v[a].normal + v[b].normal + v[c].normal;
    if (glm::dot(face, face) < 1e-14f) return;  // degenerate (at a pole)
    if (glm::dot(face, normals) < 0.0f) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }
  // A flat rectangle around `center` spanned by the half sides u and v.
  void face(Vec3 center, Vec3 u, Vec3 v, Vec3 normal) {
    uint32_t a = add(center - u - v, normal, {0, 0});
    uint32_t b = add(center + u - v, normal, {1, 0});
    uint32_t c = add(center + u + v, normal, {1, 1});
    uint32_t d = add(center - u + v, normal, {0, 1});
    quad(a, b, c, d);
  }
  // Rows of a surface of revolution about y, joined into a grid. Each row is
  // (radius, y, normal y-part, normal radial part, v coordinate).
  struct Row {
    float radius, y, ny, nr, v;
  };
  void revolve(const std::vector<Row>& rows, int segments) {
    uint32_t first = uint32_t(mesh.vertices.size());
    for (const Row& r : rows) {
      for (int j = 0; j <= segments; ++j) {
        float phi = 2.0f * kPi * float(j) / float(segments);
        Vec3 radial{std::cos(phi), 0.0f, std::sin(phi)};
        Vec3 n = glm::normalize(radial * r.nr + Vec3{0, r.ny, 0});
        add(radial * r.radius + Vec3{0, r.y, 0}, n, {float(j) / float(segments), r.v});
      }
    }
    const uint32_t stride = uint32_t(segments + 1);
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
      for (int j = 0; j < segments; ++j) {
        uint32_t a = first + uint32_t(i) * stride + uint32_t(j);
        quad(a, a + stride, a + stride + 1, a + 1);
      }
    }
  }
  void disc(float y, float radius, Vec3 normal, int segments) {
    uint32_t center = add({0, y, 0}, normal, {0.5f, 0.5f});
    uint32_t first = uint32_t(mesh.vertices.size());
    for (int j = 0; j <= segments; ++j) {
      float phi = 2.0f * kPi * float(j) / float(segments);
      float c = std::cos(phi), s = std::sin(phi);
      add({c * radius, y, s * radius}, normal, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int j = 0; j < segments; ++j)
      triangle(center, first + uint32_t(j), first + uint32_t(j) + 1);
  }
};

void build_box(Builder& b) {
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      Vec3 n = axes[axis] * sign;
      // Side faces keep v up; the top and bottom take z as their v.
      Vec3 v = axis == 1 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
      Vec3 u = glm::cross(v, n);
      b.face(n * 0.5f, u * 0.5f, v * 0.5f, n);
    }
  }
}

void build_sphere(Builder& b, Detail d) {
  std::vector<Builder::Row> rows;
  for (int i = 0; i <= d.rings; ++i) {
    float theta = kPi * float(i) / float(d.rings);
    float s = std::sin(theta), c = std::cos(theta);
    rows.push_back({0.5f * s, 0.5f * c, c, s, 1.0f - float(i) / float(d.rings)});
  }
  b.revolve(rows, d.segments);
}

void build_cylinder(Builder& b, Detail d) {
  b.revolve({{0.5f, 1.0f, 0, 1, 1}, {0.5f, -1.0f, 0, 1, 0}}, d.segments);
  b.disc(1.0f, 0.5f, {0, 1, 0}, d.segments);
  b.disc(-1.0f, 0.5f, {0, -1, 0}, d.segments);
}

void build_capsule(Builder& b, Detail d) {
  std::vector<Builder::Row> rows;
  const int half = d.rings / 2;
  for (int i = 0; i <= d.rings; ++i) {
    float theta = kPi * float(i) / float(d.rings);
    float s = std::sin(theta), c = std::cos(theta);
    float offset = i <= half ? 0.5f : -0.5f;
    rows.push_back({0.5f * s, 0.5f * c + offset, c, s, 0.5f + (0.5f * c + offset) * 0.5f});
    // The equator appears twice: once closing the top cap, once opening the
    // bottom one; the band between them is the straight side.
    if (i == half) rows.push_back({0.5f, -0.5f, 0, 1, 0.25f});
  }
  b.revolve(rows, d.segments);
}

void build_plane(Builder& b) { b.face({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0}); }

void build_quad(Builder& b) { b.face({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1}); }

void build_wedge(Builder& b) {
  b.face({0, -0.5f, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, {0, -1, 0});  // floor
  b.face({0, 0, 0.5f}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 1});    // back
  b.face({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0.5f},                // slope
         glm::normalize(Vec3{0, 1, -1}));
  for (float x : {0.5f, -0.5f}) {
    Vec3 n{x > 0 ? 1.0f : -1.0f, 0, 0};
    uint32_t p = b.add({x, -0.5f, -0.5f}, n, {0, 0});
    uint32_t q = b.add({x, -0.5f, 0.5f}, n, {1, 0});
    uint32_t r = b.add({x, 0.5f, 0.5f}, n, {1, 1});
    b.triangle(p, q, r);
  }
}

void build_torus(Builder& b, Detail d) {
  const int kRing = d.torus_ring, kTube = d.torus_tube;
  constexpr float kMajor = 0.4f, kMinor = 0.1f;  // metres: to the tube's centre, tube radius
  uint32_t first = uint32_t(b.mesh.vertices.size());
  for (int i = 0; i <= kRing; ++i) {
    float u = 2.0f * kPi * float(i) / float(kRing);
    for (int j = 0; j <= kTube; ++j) {
      float v = 2.0f * kPi * float(j) / float(kTube);
      Vec3 n{std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u)};
      Vec3 p{(kMajor + kMinor * std::cos(v)) * std::cos(u), kMinor * std::sin(v),
             (kMajor + kMinor * std::cos(v)) * std::sin(u)};
      b.add(p, n, {float(i) / float(kRing), float(j) / float(kTube)});
    }
  }
  const uint32_t stride = uint32_t(kTube + 1);
  for (uint32_t i = 0; i < uint32_t(kRing); ++i)
    for (uint32_t j = 0; j < uint32_t(kTube); ++j) {
      uint32_t a = first + i * stride + j;
      b.quad(a, a + stride, a + stride + 1, a + 1);
    }
}

struct PrimitiveName {
  const char* name;
  PrimitiveType type;
};
constexpr PrimitiveName kPrimitiveNames[] = {
    {"box", PrimitiveType::box},         {"cube", PrimitiveType::box},
    {"sphere", PrimitiveType::sphere},   {"cylinder", PrimitiveType::cylinder},
    {"capsule", PrimitiveType::capsule}, {"plane", PrimitiveType::plane},
    {"quad", PrimitiveType::quad},       {"wedge", PrimitiveType::wedge},
    {"ramp", PrimitiveType::wedge},      {"torus", PrimitiveType::torus},
};

}  // namespace

Mesh::~Mesh() {
  // The GL objects die with their context; delete them only while it lives.
  if (gpu_.context != 0 && gpu_.context == detail::render_context_generation()) {
    glDeleteVertexArrays(1, &gpu_.vao);
    glDeleteBuffers(1, &gpu_.vbo);
    glDeleteBuffers(1, &gpu_.ebo);
  }
}

// The copy is let go and made again with the same triangles: what the mesh
// holds stays the same, so a renderer's const view of it may do either.
void Mesh::release_cpu_copy() const {
  if (!remake || released_) return;
  Mesh& self = const_cast<Mesh&>(*this);
  released_index_count_ = indices.size();
  std::vector<Vertex>().swap(self.vertices);
  std::vector<uint32_t>().swap(self.indices);
  released_ = true;
}

void Mesh::ensure_cpu_copy() const {
  if (!released_) return;
  Mesh& self = const_cast<Mesh&>(*this);
  const uint64_t version = version_;
  const Bounds bounds = bounds_;
  remake(self);
  // The same triangles: nothing is uploaded or batched again for them.
  self.version_ = version;
  self.bounds_ = bounds;
  released_ = false;
}

void Mesh::mark_modified() {
  ++version_;
  released_ = false;
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  Vec3 lo = vertices[0].position, hi = lo;
  for (const Vertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
}

namespace {
// False for the flat primitives, which have no coarser form.
bool build_primitive(Builder& b, PrimitiveType type, Detail d) {
  switch (type) {
    case PrimitiveType::box: build_box(b); return false;
    case PrimitiveType::sphere: build_sphere(b, d); return true;
    case PrimitiveType::cylinder: build_cylinder(b, d); return true;
    case PrimitiveType::capsule: build_capsule(b, d); return true;
    case PrimitiveType::plane: build_plane(b); return false;
    case PrimitiveType::quad: build_quad(b); return false;
    case PrimitiveType::wedge: build_wedge(b); return false;
    case PrimitiveType::torus: build_torus(b, d); return true;
  }
  return false;
}
}  // namespace

std::shared_ptr<Mesh> Mesh::create_primitive(PrimitiveType type) {
  auto mesh = std::make_shared<Mesh>();
  Builder b{*mesh};
  mesh->closed = type != PrimitiveType::plane && type != PrimitiveType::quad;
  if (build_primitive(b, type, kFine)) {
    mesh->coarse = std::make_shared<Mesh>();
    mesh->coarse->closed = mesh->closed;
    Builder c{*mesh->coarse};
    build_primitive(c, type, kCoarse);
    mesh->coarse->mark_modified();
  }
  mesh->mark_modified();
  return mesh;
}

bool Mesh::primitive_from_name(std::string_view name, PrimitiveType& type) {
  for (const auto& entry : kPrimitiveNames) {
    if (name == entry.name) {
      type = entry.type;
      return true;
    }
  }
  return false;
}

std::shared_ptr<Mesh> Mesh::load(const std::string& name, std::string& error) {
  PrimitiveType type;
  if (!primitive_from_name(name, type)) {
    error = "no mesh named \"" + name +
            "\" (meshes: box, sphere, cylinder, capsule, plane, quad, wedge, torus)";
    return nullptr;
  }
  return create_primitive(type);
}

}  // namespace engine
