/*
 * Draws parts that move together as one object, such as a vehicle, with few draw calls. For each
 * active group, gather_groups walks the children through collect_group and merges their opaque
 * meshes into batches in the group's own space, so moving the whole group changes one matrix and
 * no vertices. draw_groups then reads those batches and matrices, so it has to come after
 * gather_groups in a frame. A part that shifts within its group is put into the group's moving set
 * and stays out of the batches, while merged_ holds the renderers that the batches took in.
 */
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/detail/gl_renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_group.h"
#include "engine/render/mesh_renderer.h"

namespace engine::detail {

namespace {

// An object's placement in its parent, as Transform composes it.
glm::mat4 local_matrix(const Transform& t) {
  // Applied from right to left: the mesh is scaled along its own axes, then turned, then moved.
  // Another order would stretch or swing the offset as well.
  return glm::translate(glm::mat4(1.0f), t.local_position()) * glm::mat4_cast(t.local_rotation()) *
         glm::scale(glm::mat4(1.0f), t.local_scale());
}

// The length of the longest of the three axis columns. For a matrix of scale (1, 3, 2) the squared
// lengths are 1, 9 and 4, so the result is 3 whatever the rotation; the root is taken once, after
// the comparison.
float max_scale(const glm::mat4& m) {
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

}  // namespace

// Keeps one MovingGroup per active group from frame to frame, since collect_group needs last
// frame's list and the moving set. Groups are matched by address.
void GlRenderer::gather_groups(const FrameInput& in) {
  merged_.clear();
  // The marks are cleared first and set again for each active group met below; a record still
  // unmarked at the end is erased along with its batches and its moving set. A group that was
  // switched off for a frame therefore starts afresh.
  for (auto& g : groups_) g->seen = false;
  if (in.groups)
    for (const MeshGroup* group : *in.groups) {
      if (!group->is_active_and_enabled()) continue;
      auto it = std::find_if(groups_.begin(), groups_.end(),
                             [&](const auto& g) { return g->group == group; });
      if (it == groups_.end()) {
        groups_.push_back(std::make_unique<MovingGroup>());
        groups_.back()->group = group;
        // push_back may have moved the array, which makes the old iterator invalid, so it is taken
        // again.
        it = groups_.end() - 1;
      }
      MovingGroup& g = **it;
      g.seen = true;
      g.model = group->transform().local_to_world();
      collect_group(g, *in.quality);
      g.batches.update(g.sources);
    }
  std::erase_if(groups_, [](const auto& g) { return !g->seen; });
}

// Rebuilds g.sources by walking the group's tree with an explicit stack. Each step carries its
// parent's placement relative to the group, starting from the identity, so the group's own
// transform never enters and its motion cannot make a part look moved.
void GlRenderer::collect_group(MovingGroup& g, const QualityLevel& q) {
  // Last frame's sources become the list to compare with. It is not changed during the walk, so
  // pointers and indices into it stay good.
  g.last.swap(g.sources);
  g.sources.clear();
  group_walk_.clear();
  for (const Transform* child : g.group->transform().children())
    group_walk_.push_back({child, glm::mat4(1.0f)});
  // Parts are met in the same order every frame, so a part's last placement
  // is found at or near its own position in the last list.
  size_t hint = 0;
  while (!group_walk_.empty()) {
    const GroupStep step = group_walk_.back();
    group_walk_.pop_back();
    const GameObject& o = step.transform->game_object();
    // Leaving before the children are pushed drops the whole branch below an inactive object. The
    // same holds for a nested active group on the next lines; a nested group that is disabled has
    // its parts merged into this one.
    if (!o.active_self()) continue;
    const MeshGroup* own = o.get_component<MeshGroup>();
    if (own && own->is_active_and_enabled()) continue;  // a group of its own
    const glm::mat4 placement = step.parent * local_matrix(*step.transform);
    for (const Transform* child : step.transform->children())
      group_walk_.push_back({child, placement});

    const MeshRenderer* r = o.get_component<MeshRenderer>();
    // Tested after the children were pushed, so an object with nothing to draw still hands its
    // placement down to them.
    if (!r || !r->is_active_and_enabled() || !r->mesh || r->mesh->index_count() == 0) continue;
    // Nothing here takes a renderer out of the set again, so a part that once moved stays unmerged
    // for as long as the group's record lasts, rather than forcing new batches whenever it moves
    // or stops.
    if (g.moving.count(r)) continue;
    Surface surface = surface_of(*r, q);
    if (surface.color.a < 0.999f) continue;  // see-through: drawn alone, in depth order
    const BatchSource* before = nullptr;
    // The search starts at the hint and wraps round: with five entries and a hint of 3 it looks at
    // 3, 4, 0, 1, 2. When nothing changed the first look succeeds. An empty list ends the loop
    // before the remainder is taken, so there is no division by zero.
    for (size_t i = 0; i < g.last.size() && !before; ++i) {
      const BatchSource& s = g.last[(hint + i) % g.last.size()];
      if (s.renderer == r) before = &s;
    }
    if (before) hint = size_t(before - g.last.data()) + 1;
    // An exact comparison is enough, because an untouched part goes through the same arithmetic on
    // the same numbers each frame. A part without an earlier entry has nothing to differ from and
    // is merged at once.
    if (before && before->model != placement) {
      g.moving.insert(r);
      continue;
    }
    g.sources.push_back(batch_source(*r, std::move(surface), placement));
    merged_.insert(r);
  }
}

// Runs for both passes: with a view it draws the lit picture, with a null view it draws casters
// into the shadow map. Batch bounds are in group space and are brought into the world here before
// they are tested.
void GlRenderer::draw_groups(const View* view, const FrameInput& in, RenderStats& stats) {
  for (const auto& group : groups_) {
    const MovingGroup& g = *group;
    const float scale = max_scale(g.model);
    // The inverse transpose keeps normals at right angles to their faces when the group is scaled
    // unevenly; the model matrix itself would tilt them.
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(g.model)));
    // A negative determinant means an odd number of mirrored axes, which reverses the winding of
    // every triangle on screen. The front face is switched to match, or culling would remove the
    // wrong sides.
    const bool mirrored = glm::determinant(glm::mat3(g.model)) < 0.0f;
    for (const Batch& b : g.batches.batches()) {
      const Vec3 center = Vec3(g.model * Vec4(b.center, 1.0f));
      const float radius = b.radius * scale;
      if (view) {
        if (!sphere_visible(view->planes, center, radius)) continue;
        // Works on the batch's world sphere, so each batch gets its own lights; it comes before
        // set_draw_lights, which is given only the program.
        choose_lights(center, radius, in.quality->max_lights);
        const Texture* picture = b.texture.get();
        const bool textured = picture && picture->gpu_id() != 0;
        LitProgram* p =
            use_lit(*view, in, features(*view, in, b.receive_shadows, textured, b.glossy));
        if (!p) continue;
        glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(g.model));
        glUniformMatrix3fv(p->normal_matrix, 1, GL_FALSE, glm::value_ptr(normal_matrix));
        set_draw_lights(*p);
        if (textured) {
          bind_picture(picture);
          set_material_uv(*p, Vec3(0.0f));  // baked into the batch's coordinates
        }
        glFrontFace(mirrored ? GL_CCW : GL_CW);
      } else {
        if (!b.cast_shadows || !shadow_map_.caster_in_view(center, radius)) continue;
        glUniformMatrix4fv(shadow_.uniform("u_model"), 1, GL_FALSE, glm::value_ptr(g.model));
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        cull_casters(b.closed);
      }
      // Part by part in view, each in the detail it would be drawn in alone.
      const int before = stats.draw_calls;
      const int parts = draw_batch(b, view ? view->planes : nullptr, stats, &g.model, scale);
      if (view)
        stats.visible_renderers += parts;
      else
        stats.shadow_draw_calls += stats.draw_calls - before;
    }
  }
  // The last batch may have belonged to a mirrored group, so the usual clockwise front face is put
  // back for later draws.
  glFrontFace(GL_CW);
}

}  // namespace engine::detail
