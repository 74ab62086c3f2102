#pragma once
// An engine service the runtime calls at fixed points of every frame (physics,
// sound, input, drawing). Systems are owned by the runtime and outlive every
// object, so components may unregister from them in on_destroy.
namespace engine {

class System {
 public:
  virtual ~System() = default;
  // Start of a frame, after the clock advanced: sample input.
  virtual void begin_frame() {}
  // After every behaviour's fixed_update, once per physics step.
  virtual void fixed_step(float dt) { (void)dt; }
  // After update, routines and delayed calls.
  virtual void animate(float dt) { (void)dt; }
  // After late_update: draw the world, then build the interface (on_gui pass),
  // then put both on screen.
  virtual void render() {}
  virtual void gui() {}
  virtual void present() {}
  // After destruction and any scene switch (sound sources follow their objects here).
  virtual void end_frame() {}
  // Around a scene switch: before the old objects go, after the new ones loaded.
  virtual void scene_unloading() {}
  virtual void scene_loaded() {}
};

}  // namespace engine
