/*
 * Keeps one receiver alive for the host's reward message and guards the full erase behind a
 * dialogue. Messages by name lead to the pending reward or to the dialogue's two buttons, while
 * update() turns the Delete and Escape keys into opening and cancelling. Nothing is erased except
 * through confirm_erase().
 */
#include "game/host/reward_node.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/preferences.h"
#include "game/data/data_utility.h"
#include "game/host/constant.h"

namespace game {

engine::Handle<RewardNode> RewardNode::instance;

namespace {
const engine::StaticReset kReset([] { RewardNode::instance.reset(); });
}  // namespace

void RewardNode::awake() {
  if (instance && instance.get() != this) {
    engine::destroy(&game_object());
    return;
  }
  instance = this;
}

void RewardNode::start() {
  // A duplicate that awake() has marked for destruction must not be made persistent, hence the
  // check.
  if (instance.get() == this) engine::dont_destroy_on_load(&game_object());
}

void RewardNode::on_destroy() {
  if (instance.get() == this) instance.reset();
}

void RewardNode::update() {
  engine::GameObject* dialogue = eraseDialogue.get();
  // Escape is tested first and ends the frame's work, so Delete pressed in the same frame cannot
  // reopen the dialogue just closed.
  if (dialogue && dialogue->active_self() && engine::Input::get_key_down("escape")) {
    cancel_erase();
    return;
  }
  if (!engine::Input::get_key_down("delete")) return;
  if (!dialogue) {
    engine::log::warning("Delete pressed, but " + game_object().path() +
                         " has no erase confirmation dialogue: nothing is erased");
    return;
  }
  dialogue->set_active(true);
}

void RewardNode::confirm_erase() {
  if (engine::GameObject* dialogue = eraseDialogue.get()) dialogue->set_active(false);
  engine::PreferenceStore::get().delete_all();
  data_utility::erase_saved_file();
  engine::log::info("Saved progress and settings erased");
}

void RewardNode::cancel_erase() {
  if (engine::GameObject* dialogue = eraseDialogue.get()) dialogue->set_active(false);
}

void RewardNode::on_message(std::string_view method, std::string_view) {
  if (method == kRewardSuccess) RewardSuccess();
  if (method == "confirm_erase") confirm_erase();
  if (method == "cancel_erase") cancel_erase();
}

void RewardNode::RewardSuccess() {
  engine::log::info("RewardSuccess");
  Constant::instance().run_reward();
}

}  // namespace game
