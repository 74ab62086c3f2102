#pragma once
// Where a replay runs inside the game: the system that holds the replay of the moment (its frame
// hooks forwarded), and the request the level list leaves for the game's frame loop when the
// player asks to watch a best run.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/system.h"
#include "game/replay/run_player.h"

namespace game {

class ReplaySlot final : public engine::System {
 public:
  // The current runtime's slot, made on first use.
  static ReplaySlot& get();

  RunPlayer& start(RunFile run);
  void stop() { player_.reset(); }
  RunPlayer* player() const { return player_.get(); }

  void begin_frame() override {
    if (player_) player_->begin_frame();
  }
  void end_frame() override {
    if (player_) player_->end_frame();
  }

 private:
  std::unique_ptr<RunPlayer> player_;
};

// The best run the player chose to watch from the level list, taken by the frame loop.
void request_replay(std::string path);
std::optional<std::string> take_replay_request();

}  // namespace game
