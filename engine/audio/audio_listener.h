#pragma once
// The ears of the scene, on the camera: sources are heard from where the object
// carrying the listener stands and the way it faces. One listener is heard at a
// time, the one enabled last; without any, sources are heard from the world's
// origin facing +z.
#include "engine/core/component.h"

namespace engine {

class AudioListener final : public Component {
 public:
  // The master volume, 0 … 1: 0 silences everything, music and effects alike.
  // The same setting as AudioSystem::set_master_volume; every new runtime starts at 1.
  static float volume();
  static void set_volume(float volume);

  template <class F>
  void fields(F&) {}

 protected:
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
};

}  // namespace engine
