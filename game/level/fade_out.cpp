/*
 * Each enable refills the ring and starts a routine that drains it frame by frame, then closes
 * whichever dialogue is open.
 */
#include "game/level/fade_out.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/level/game_manager.h"

namespace game {

namespace {
constexpr float kRingStep = 0.003f;  // of the ring a frame: 334 frames from full to empty
}  // namespace

void fade_out::on_enable() {
  // Has to come before the routine starts: a value left at or below 0 by the last countdown would
  // skip the loop and close the dialogue at once.
  fill_amount = 1.0f;
  img = get_component<engine::ui::Image>();
  if (engine::ui::Image* i = img.get()) i->fill_amount = 1.0f;
  start_routine(ring());
}

engine::Routine fade_out::ring() {
  while (fill_amount > 0.0f) {
    fill_amount -= kRingStep;
    if (engine::ui::Image* i = img.get()) i->fill_amount = fill_amount < 0.0f ? 0.0f : fill_amount;
    co_await engine::next_frame();
  }
  if (Game_Manager* gm = Game_Manager::instance.get()) {
    if (gm->isReposition_dialogue())
      gm->hide_RepositionDialogue();
    else
      gm->Respawn_dialogue(false);
  }
  stop_all_routines();
}

}  // namespace game
