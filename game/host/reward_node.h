#pragma once
// The receiver of the host's messages. Its object, named "RewardNode" in the scenes, is the one
// the host sends "RewardSuccess" to by name when a rewarded video has been watched; the node
// logs "RewardSuccess" and runs the bridge's pending reward once. It survives scene loads; a
// node met in a later scene destroys its object so that one receiver serves the whole run.
//
// The Delete key erases every preference key and the progress record's saved file (a full reset
// of what the next launch finds; the record drops what that file would have carried, see
// data_utility::erase_saved_file). A stray press on a desktop keyboard must not cost a player
// their progress, so the key only opens a confirmation dialogue (`eraseDialogue`, in the
// player's language); its confirm button erases, its cancel button and Escape close it. Without
// a dialogue the key erases nothing.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace game {

class RewardNode : public engine::Behaviour {
 public:
  // The object name hosts send their messages to.
  static constexpr std::string_view kObjectName = "RewardNode";
  static constexpr std::string_view kRewardSuccess = "RewardSuccess";

  static engine::Handle<RewardNode> instance;

  // The confirmation dialogue opened by the Delete key.
  engine::Handle<engine::GameObject> eraseDialogue;

  void RewardSuccess();
  // The dialogue's buttons: erase everything now, or close the dialogue.
  void confirm_erase();
  void cancel_erase();

  template <class F>
  void fields(F& f) {
    f("eraseDialogue", eraseDialogue);
  }

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void on_destroy() override;
  void on_message(std::string_view method, std::string_view argument) override;
};

}  // namespace game
