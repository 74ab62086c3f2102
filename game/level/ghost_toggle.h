#pragma once
// The pause dialogue's ghost switch: shows whether the ghost of the best run rides along, and
// switches it on or off for this ride and the next ones. The setting is a key of the game's own
// ("ghost_off", 1 = no ghost), kept in the preference file.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/reflect.h"

namespace game {

class GhostToggle : public engine::Behaviour {
 public:
  static constexpr const char* kGhostOffKey = "ghost_off";
  static bool ghost_enabled();
  static void set_ghost_enabled(bool on);

  template <class F>
  void fields(F& f) {
    (void)f;
  }

  // The button's operation: flips the setting.
  void toggle_ghost();

 protected:
  void on_enable() override;
  void on_message(std::string_view method, std::string_view argument) override;

 private:
  void show();
};

}  // namespace game
