#pragma once
// The receiver of the host's messages. Its object, named "RewardNode" in the scenes, is the one
// the host sends "RewardSuccess" to by name when a rewarded video has been watched; the node
// logs "RewardSuccess" and runs the bridge's pending reward once. It survives scene loads; a
// node met in a later scene destroys its object so that one receiver serves the whole run.
//
// The Delete key erases every preference key and the progress record's saved file (a full reset
// of what the next launch finds; the record drops what that file would have carried, see
// data_utility::erase_saved_file).
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace game {

class RewardNode : public engine::Behaviour {
 public:
  // The object name hosts send their messages to.
  static constexpr std::string_view kObjectName = "RewardNode";
  static constexpr std::string_view kRewardSuccess = "RewardSuccess";

  static engine::Handle<RewardNode> instance;

  void RewardSuccess();

  template <class F>
  void fields(F&) {}

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void on_destroy() override;
  void on_message(std::string_view method, std::string_view argument) override;
};

}  // namespace game
