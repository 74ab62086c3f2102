/*
 * Five of the traps pass their clip names to one helper at start; it sets their own Animation to
 * loop and starts the clips, and they do nothing more afterwards. The sixth waits for its trigger
 * and looks its spikes up again on each entry, so it holds no reference that could go stale.
 */
#include "game/level/traps.h"

#include <initializer_list>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace game {

namespace {

constexpr const char* kSpikesTag = "spikes";
constexpr const char* kSpikesClip = "spikes";

// Loops the trap's clip player and starts `clips` in order; none plays the default clip.
void start_looping(engine::Behaviour& trap, const char* trap_name,
                   std::initializer_list<const char*> clips) {
  auto* anim = trap.get_component<engine::Animation>();
  if (!anim) {
    engine::log::error(std::string(trap_name) + " on " + trap.game_object().path() +
                       ": the object has no Animation to drive");
    return;
  }
  anim->wrap_mode = engine::WrapMode::loop;
  if (clips.size() == 0) {
    anim->play();
    return;
  }
  for (const char* c : clips) anim->play(c);
}

// Depth first, an object before its children. An inactive object ends its whole branch; a tagged
// one without an Animation is passed over, but its children are still searched.
engine::GameObject* find_tagged_below(engine::GameObject& o, const char* tag) {
  if (!o.active_in_hierarchy()) return nullptr;
  if (o.compare_tag(tag) && o.get_component<engine::Animation>()) return &o;
  for (engine::Transform* child : o.transform().children())
    if (engine::GameObject* found = find_tagged_below(child->game_object(), tag)) return found;
  return nullptr;
}

}  // namespace

void DT_01::start() { start_looping(*this, "DT_01", {"arm", "trunk"}); }
void DT_02::start() { start_looping(*this, "DT_02", {"stake1a", "stake1b"}); }
void DT_03::start() { start_looping(*this, "DT_03", {}); }
void DT_04::start() { start_looping(*this, "DT_04", {}); }
void DT_05::start() { start_looping(*this, "DT_05", {"blade2"}); }

engine::Animation* DT_06::spikes() {
  engine::GameObject* found = nullptr;
  // Widens the search one ancestor at a time: this trap's own subtree, then its parent's, up to
  // the root. Spikes beside the trap are found at the second step.
  for (engine::Transform* t = &transform(); t && !found; t = t->parent())
    found = find_tagged_below(t->game_object(), kSpikesTag);
  // This lookup goes by tag alone, so the result may lack an Animation and is tested below.
  if (!found) found = engine::GameObject::find_with_tag(kSpikesTag);
  engine::Animation* anim = found ? found->get_component<engine::Animation>() : nullptr;
  if (!anim)
    engine::log::error("DT_06 on " + game_object().path() +
                       ": no object tagged \"spikes\" with an Animation in the scene");
  return anim;
}

void DT_06::on_trigger_enter(engine::Collider&) {
  if (engine::Animation* anim = spikes()) anim->play(kSpikesClip);
}

}  // namespace game
