#include "game/level/mesh_combiner.h"

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "game/level/rotate_.h"

namespace game {

namespace {

bool moves_by_itself(const engine::GameObject& o) {
  return o.get_component<engine::Rigidbody>() || o.get_component<engine::Animation>() ||
         o.get_component<rotate_>();
}

// Marks the meshes of `o` and below static; a moving object keeps its whole subtree dynamic,
// because its children move with it.
int mark_static(engine::GameObject& o) {
  if (moves_by_itself(o)) return 0;
  int marked = 0;
  if (o.get_component<engine::MeshRenderer>()) {
    o.set_static(true);
    ++marked;
  }
  for (engine::Transform* child : o.transform().children())
    marked += mark_static(child->game_object());
  return marked;
}

}  // namespace

void MeshCombiner::start() {
  combined_ = mark_static(game_object());
  if (engine::RenderSystem* rs = engine::RenderSystem::find()) rs->invalidate_static_batches();
}

}  // namespace game
