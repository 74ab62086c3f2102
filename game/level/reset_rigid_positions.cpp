/*
 * Hangs back the platforms on the scene's list, whether asked by a direct call or by a message.
 * The work on each platform is left to its own rigid_fall, which holds its resting place.
 */
#include "game/level/reset_rigid_positions.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/level/rigid_fall.h"

namespace game {

engine::Handle<reset_rigid_positions> reset_rigid_positions::instance;

namespace {
const engine::StaticReset reset_resetter_statics([] { reset_rigid_positions::instance.reset(); });
}  // namespace

void reset_rigid_positions::start() { instance = this; }

void reset_rigid_positions::reset_position() {
  for (size_t i = 0; i < fall_objs.size(); ++i) {
    engine::GameObject* o = fall_objs[i].get();
    if (!o) continue;
    // An object without a rigid_fall is logged with its index and path, and the walk goes on to
    // the next entry.
    if (auto* platform = o->get_component<rigid_fall>())
      platform->reset_transform();
    else
      engine::log::error("reset_rigid_positions on " + game_object().path() + ": fall_objs[" +
                         std::to_string(i) + "] (" + o->path() + ") has no rigid_fall");
  }
}

void reset_rigid_positions::on_message(std::string_view method, std::string_view) {
  if (method == "reset_position") reset_position();
}

}  // namespace game
