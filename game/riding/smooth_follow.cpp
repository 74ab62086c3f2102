/*
 * Places the chase camera after the frame's movement and passes on-screen control calls to the
 * current bike. The two jobs share no state: the camera works from its target and its own last
 * pose, while the control methods write straight into the live BikeControl. Calls that arrive by
 * name come as text, which is parsed and checked in full before a control method runs.
 */
#include "game/riding/smooth_follow.h"

#include <charconv>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/riding/bike_control.h"
#include "game/riding/bike_rules.h"

namespace game {

namespace {

// Accepts only text that is a number from end to end. "1x" parses as 1 but stops before the x, so
// the answer is false although `out` already holds 1; empty text fails too.
bool parse_amount(std::string_view text, float& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// The match is exact and case-sensitive: "True" answers false and leaves `out` untouched.
bool parse_flag(std::string_view text, bool& out) {
  if (text == "true" || text == "1") {
    out = true;
  } else if (text == "false" || text == "0") {
    out = false;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool SmoothFollow::find_target() {
  engine::GameObject* player = engine::GameObject::find_with_tag("Player");
  if (!player) return false;
  target = &player->transform();
  return true;
}

void SmoothFollow::late_update() {
  // With no active bike bearing the tag the frame is skipped, even if the last target lives on
  // (a bike switched off keeps its place, and the camera keeps its own).
  if (!find_target()) return;
  engine::Transform* t = target.get();
  if (!t) return;
  const float dt = engine::Time::delta_time();
  const engine::Vec3 target_position = t->position();
  const float wanted_yaw = t->euler_angles().y;
  const float wanted_height = target_position.y + height;

  engine::Transform& self = transform();
  // Yaw and height start from the camera's own present pose, so its transform is the memory
  // between frames.
  const float yaw = bike::chase_yaw(self.euler_angles().y, wanted_yaw, rotationDamping, dt);
  // With heightDamping 2 and a 0.02 s frame the factor is 0.04: a camera at 1 m that seeks 6 m
  // rises 0.2 m.
  const float y = engine::lerp(self.position().y, wanted_height, heightDamping * dt);
  self.set_position(bike::chase_position(target_position, yaw, distance, y));
  // Aiming comes after the move because the direction depends on the new position. The yaw it
  // leaves is the one the next frame starts from.
  self.look_at(target_position);
}

void SmoothFollow::BikeAccelForward(float amount) {
  if (BikeControl* bike = BikeControl::instance.get()) bike->accelFwd = amount;
}
void SmoothFollow::BikeAccelBack(float amount) {
  if (BikeControl* bike = BikeControl::instance.get()) bike->accelBack = amount;
}
void SmoothFollow::BikeSteer(float amount) {
  if (BikeControl* bike = BikeControl::instance.get()) bike->steerAmount = amount;
}
void SmoothFollow::BikeHandBrake(bool HBrakeing) {
  if (BikeControl* bike = BikeControl::instance.get()) bike->brake = HBrakeing;
}
void SmoothFollow::BikeShift(bool Shifting) {
  if (BikeControl* bike = BikeControl::instance.get()) bike->shift = Shifting;
}

void SmoothFollow::on_message(std::string_view method, std::string_view argument) {
  // The two groups decide how the argument is read. A name in neither is ignored without a log
  // entry.
  const bool amount_call =
      method == "BikeAccelForward" || method == "BikeAccelBack" || method == "BikeSteer";
  const bool flag_call = method == "BikeHandBrake" || method == "BikeShift";
  if (!amount_call && !flag_call) return;
  float amount = 0.0f;
  bool flag = false;
  // Text that does not parse is logged and dropped here, so the bike keeps the value it had.
  if ((amount_call && !parse_amount(argument, amount)) ||
      (flag_call && !parse_flag(argument, flag))) {
    engine::log::error(game_object().path() + ": SmoothFollow." + std::string(method) + " needs " +
                       (amount_call ? "a number" : "true or false") + ", not '" +
                       std::string(argument) + "'");
    return;
  }
  if (method == "BikeAccelForward") BikeAccelForward(amount);
  if (method == "BikeAccelBack") BikeAccelBack(amount);
  if (method == "BikeSteer") BikeSteer(amount);
  if (method == "BikeHandBrake") BikeHandBrake(flag);
  if (method == "BikeShift") BikeShift(flag);
}

}  // namespace game
