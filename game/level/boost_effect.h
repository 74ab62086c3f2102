#pragma once
// The boost flames switch. Whatever drives the boost calls boost_enable as the boost input
// changes; a scene can bind it to a control with the call "boost_enable" and "true" / "false".
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class boost_effect : public engine::Behaviour {
 public:
  engine::Handle<engine::GameObject> boost_particles;  // the flames; optional

  template <class F>
  void fields(F& f) {
    f("boost_particles", boost_particles);
  }

  // Shows the flames while `status` is true, hides them otherwise.
  void boost_enable(bool status);

  void on_message(std::string_view method, std::string_view argument) override;
};

}  // namespace game
