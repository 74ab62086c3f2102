/*
 * Forms the numbered preference keys: unlock_key(3) gives "unlock3", car_key(2) gives "car2".
 */
#include "game/data/pref_keys.h"

namespace game::prefs {

std::string unlock_key(int k) { return std::string(kUnlockPrefix) + std::to_string(k); }

std::string_view car_key(int bike) {
  if (bike == 1) return kCar1;
  if (bike == 2) return kCar2;
  return {};
}

}  // namespace game::prefs
