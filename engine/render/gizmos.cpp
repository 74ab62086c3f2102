#include "engine/render/gizmos.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <imgui.h>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

// The main camera and the screen height, when something can be drawn now.
bool view(const Camera*& camera, float& screen_height) {
  if (!ImGui::GetCurrentContext()) return false;
  camera = Camera::main();
  const RenderSystem* render = RenderSystem::find();
  if (!camera || !render) return false;
  screen_height = float(render->screen_height());
  return true;
}

// A world point on the screen (ImGui's y runs down); false when behind the camera.
bool to_screen(const Camera& camera, float screen_height, Vec3 world, ImVec2& out) {
  const Vec3 s = camera.world_to_screen_point(world);
  out = ImVec2(s.x, screen_height - s.y);
  return s.z > camera.near_clip_plane;
}

ImU32 packed(Color c) {
  auto byte = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

}  // namespace

void Gizmos::wire_box(Vec3 origin, Quat rotation, Vec3 centre, Vec3 half_size, Color colour,
                      float width) {
  const Camera* camera = nullptr;
  float h = 0.0f;
  if (!view(camera, h)) return;
  std::array<ImVec2, 8> corner;
  std::array<bool, 8> visible;
  for (int i = 0; i < 8; ++i) {
    const Vec3 sign{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f};
    visible[size_t(i)] = to_screen(*camera, h, origin + rotate(rotation, centre + sign * half_size),
                                   corner[size_t(i)]);
  }
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  const ImU32 c = packed(colour);
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit) && visible[size_t(i)] && visible[size_t(i | bit)])
        draw->AddLine(corner[size_t(i)], corner[size_t(i | bit)], c, width);
}

void Gizmos::ball(Vec3 centre, float radius, Color colour) {
  const Camera* camera = nullptr;
  float h = 0.0f;
  if (!view(camera, h)) return;
  ImVec2 c, edge;
  // The edge point sideways on the screen keeps the size right whatever the view.
  const Vec3 side = camera->transform().right() * radius;
  if (!to_screen(*camera, h, centre, c) || !to_screen(*camera, h, centre + side, edge)) return;
  ImGui::GetBackgroundDrawList()->AddCircleFilled(
      c, std::max(2.0f, std::hypot(edge.x - c.x, edge.y - c.y)), packed(colour));
}

}  // namespace engine
