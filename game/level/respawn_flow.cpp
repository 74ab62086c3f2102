// The level controller's respawn, reposition and revive: what happens after the bike leaves the
// course, the limited repositions, and the video rewards that revive the bike or give one more
// reposition, with the small waiting caption shown while a video is awaited.
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/host/constant.h"
#include "game/level/game_manager.h"
#include "game/level/reset_rigid_positions.h"
#include "game/riding/bike_control.h"

namespace game {

namespace {

// After a respawn another fall is ignored for 50 frames (0.5 a frame up to 25), so the bike's
// repeated reports from outside the course count once.
constexpr float kRespawnDelayStep = 0.5f;
constexpr float kRespawnDelayEnd = 25.0f;
// The waiting caption cycles "Loading" to "Loading..." three times, admits defeat on its 37th
// frame and clears itself on its 50th; the routine ends on the frame after its 51st.
constexpr int kCaptionNotFoundFrame = 37;
constexpr int kCaptionClearFrame = 50;
constexpr int kCaptionLastFrame = 51;
constexpr int kCaptionCycleEnd = 36;  // the three cycles of four dots' states, 3 frames each

// The caption for step j of the waiting routine, or null on the steps that change nothing.
const char* caption_at(int j) {
  static constexpr const char* kDots[] = {"Loading", "Loading.", "Loading..", "Loading..."};
  if (j >= 1 && j <= kCaptionCycleEnd && (j - 1) % 3 == 0) return kDots[((j - 1) / 3) % 4];
  if (j == kCaptionNotFoundFrame) return "Video Not Found!";
  if (j == kCaptionClearFrame) return "";
  return nullptr;
}

}  // namespace

void Game_Manager::set_loading_text(engine::ui::Text* label, const std::string& text) {
  if (label && label->game_object().active_in_hierarchy()) label->text = text;
}

void Game_Manager::hang_platforms_back() {
  for (engine::GameObject* root : engine::Runtime::current().world().roots())
    for (reset_rigid_positions* r : root->get_components_in_children<reset_rigid_positions>())
      r->reset_position();
}

void Game_Manager::respawn_vehicle() {
  if (!isRespawn) return;
  current_Status = GameStatus::Halt;
  isRespawn = false;
  isCount_Down = false;
  if (reset_chance == 0 || reset_chance == 1) {
    Respawn_dialogue(true);
    set_shown(respawn_Button, true);
    set_shown(watchVideo_Button, false);
    if (engine::ui::Text* t = watch_video_text.get()) t->text = "重生";
  } else {
    Respawn_dialogue(false);
  }
}

void Game_Manager::Respawn_dialogue(bool status) {
  stop_all_routines();
  if (status) {
    current_Status = GameStatus::Game_Revive;
    set_shown(gamePlayDialogue, false);
  } else {
    current_Status = GameStatus::Game_Failed;
    set_loading_text(loading_text.get(), "");
  }
  set_shown(respawnDialogue, status);
}

void Game_Manager::Revive_chance() {
  reset_chance = 0;
  start_routine(respawn_delay());
  if (BikeControl* b = bike()) b->resetCar_at_CheckPoint();
  hang_platforms_back();
  set_shown(respawnDialogue, false);
  set_shown(gamePlayDialogue, true);
  reset_time();
}

engine::Routine Game_Manager::respawn_delay() {
  float counter = 0.0f;
  while (counter < kRespawnDelayEnd) {
    counter += kRespawnDelayStep;
    co_await engine::next_frame();
  }
  isRespawn = true;
}

void Game_Manager::Reposition_Vehicle() {
  --repositionChance;
  if (repositionChance >= 0 && repositionChance <= 2) {
    if (BikeControl* b = bike()) b->resetCarPosition();
    hang_platforms_back();
    engine::Time::set_time_scale(1.0f);
  } else {
    Respawn_dialogue(false);
  }
}

void Game_Manager::hide_RepositionDialogue() {
  engine::Time::set_time_scale(1.0f);
  set_shown(repositionDialogue, false);
  current_Status = GameStatus::Game_Failed;
  stop_all_routines();
}

bool Game_Manager::isReposition_dialogue() const {
  const engine::GameObject* d = repositionDialogue.get();
  return d && d->active_in_hierarchy();
}

void Game_Manager::watch_videoTo_Revice() {
  stop_all_routines();
  set_loading_text(loading_text.get(), "");
  loading_ = loading_text;
  caption_routine_ = start_routine(waiting_caption());
  start_routine(respawn_delay());
  isRespawnCheckPoint = true;
}

void Game_Manager::watch_videoTo_Reposition() {
  isRespawnCheckPoint = false;
  stop_routine(caption_routine_);
  set_loading_text(loading_text_repo.get(), "");
  loading_ = loading_text_repo;
  set_loading_text(loading_text.get(), "");
  caption_routine_ = start_routine(waiting_caption());
}

void Game_Manager::watch_video_revive() {
  watch_videoTo_Revice();
  open_in_level_video();
}

void Game_Manager::watch_video_reposition() {
  watch_videoTo_Reposition();
  open_in_level_video();
}

void Game_Manager::open_in_level_video() {
  engine::Handle<Game_Manager> self(this);
  Constant::instance().openVideo([self] {
    if (Game_Manager* gm = self.get()) gm->grant_Reward_InGamePlay();
  });
}

void Game_Manager::grant_Reward_InGamePlay() {
  if (isRespawnCheckPoint)
    grant_revive_reward();
  else
    granted_reposition();
}

void Game_Manager::grant_revive_reward() {
  if (BikeControl* b = bike()) b->resetCar_at_CheckPoint();
  hang_platforms_back();
  set_loading_text(loading_.get(), "");
  set_shown(respawnDialogue, false);
  set_shown(gamePlayDialogue, true);
  reset_time();
}

void Game_Manager::granted_reposition() {
  engine::Time::set_time_scale(1.0f);
  ++repositionChance;
  if (BikeControl* b = bike()) b->resetCarPosition();
  hang_platforms_back();
  set_shown(repositionDialogue, false);
  set_shown(gamePlayDialogue, true);
  set_loading_text(loading_.get(), "");
  reset_time();
}

engine::Routine Game_Manager::waiting_caption() {
  for (int j = 1;; ++j) {
    if (j > kCaptionLastFrame) {
      stop_all_routines();
      co_return;
    }
    if (const char* caption = caption_at(j)) set_loading_text(loading_.get(), caption);
    co_await engine::next_frame();
  }
}

}  // namespace game
