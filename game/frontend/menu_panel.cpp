/*
 * Tells the host which screen shows or that the game should close, and drives a button's pulse,
 * where a repeating timer picks the target scale and each frame eases towards it.
 */
#include "game/frontend/menu_panel.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/host/constant.h"

namespace game {

namespace {
constexpr int kMainMenuScreen = 1;
}  // namespace

void menuPanel::on_enable() { Constant::instance().changeState(kMainMenuScreen); }

void animate_btn::start() {
  invoke_repeating("set_isOut", kFirstFlip, kPhase, [this] { set_isOut(); });
}

void animate_btn::update() {
  const float s = isOut ? kEnlarged : 1.0f;
  const engine::Vec3 target{s, s, 1.0f};
  const engine::Vec3 old = transform().local_scale();
  // Capped at 1 so a long frame lands on the target without overshooting: 0.1 s covers half the
  // gap, 0.2 s or more all of it.
  const float t = std::min(1.0f, kFollow * engine::Time::delta_time());
  transform().set_local_scale(old + (target - old) * t);
}

void Quit::MainQuit() { Constant::instance().exit(); }

void Quit::on_message(std::string_view method, std::string_view) {
  if (method == "MainQuit") MainQuit();
}

}  // namespace game
