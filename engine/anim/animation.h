#pragma once
// The clip player: named keyframe clips that move, turn, scale and switch on and off the
// object that carries the player and the objects below it. Clips are data in the scene or
// prefab file:
//
//   { "type": "Animation", "clip": "swing", "wrap_mode": "loop",
//     "clips": [ { "name": "swing", "length": 2,
//                  "curves": [ { "path": "Arm", "property": "rotation", "interpolation": "smooth",
//                                "keys": [ { "time": 0, "value": [0, 0, -60] },
//                                          { "time": 1, "value": [0, 0, 60] },
//                                          { "time": 2, "value": [0, 0, -60] } ] } ] } ] }
//
// A curve names an object by its path below the player's object ("" for the object itself),
// one property (local position, local rotation as Euler angles in degrees, local scale, or the
// active flag) and its keys. Rotation keys are Euler angles interpolated per component, so a
// key of 360 after one of 0 is a whole turn. The active flag holds a key's value until the
// next key.
//
// Playing clips advance by the frame's game time times their speed in the animation stage of
// the frame (after update, routines and delayed calls, before late_update), and are sampled
// there; at time scale 0 they hold. Each clip sits on a layer: playing a clip stops the others
// on its layer, so clips on different layers run side by side.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/reflect.h"
#include "engine/core/system.h"
#include "engine/math/math.h"

namespace engine {

// What a clip does when its time runs past its length.
enum class WrapMode {
  use_default,    // the player's own wrap_mode (a clip's default)
  once,           // plays to the end, shows its last pose and stops
  loop,           // starts again from the beginning
  ping_pong,      // runs back to the beginning, then forward again
  clamp_forever,  // holds the last pose and keeps playing
};

enum class AnimatedProperty { position, rotation, scale, active };

enum class KeyInterpolation {
  linear,  // straight from one key to the next
  smooth,  // eases out of each key and into the next (no speed at the keys)
  step,    // holds each key until the next
};

struct Keyframe {
  float time = 0.0f;   // seconds from the start of the clip
  Vec3 value{0.0f};    // metres (position), degrees (rotation) or factors (scale)
  bool active = true;  // the active flag (property "active")

  template <class F>
  void fields(F& f) {
    f("time", time);
    f("value", value);
    f("active", active);
  }
};

struct AnimationCurve {
  std::string path;  // below the player's object; "" is the object itself
  AnimatedProperty property = AnimatedProperty::position;
  KeyInterpolation interpolation = KeyInterpolation::linear;
  std::vector<Keyframe> keys;  // in rising time

  // The value at `time` (seconds); before the first key the first, after the last the last.
  Vec3 sample(float time) const;
  bool sample_active(float time) const;

  template <class F>
  void fields(F& f) {
    f("path", path);
    f("property", property);
    f("interpolation", interpolation);
    f("keys", keys);
  }
};

struct AnimationClip {
  std::string name;
  float length = 0.0f;  // seconds; 0 takes the time of the last key
  WrapMode wrap_mode = WrapMode::use_default;
  float speed = 1.0f;  // playback rate this clip starts at
  int layer = 0;       // playing a clip stops the others on its layer
  std::vector<AnimationCurve> curves;

  // The length in seconds: `length`, or the last key's time when that is 0.
  float duration() const;

  template <class F>
  void fields(F& f) {
    f("name", name);
    f("length", length);
    f("wrap_mode", wrap_mode);
    f("speed", speed);
    f("layer", layer);
    f("curves", curves);
  }
};

// A clip's playback: where it is, how fast it runs and whether it runs.
struct AnimationState {
  std::string name;
  float time = 0.0f;   // seconds into the clip; may be set to jump
  float speed = 1.0f;  // 1 normal, 2 twice as fast, negative backwards
  bool playing = false;
  float length = 0.0f;  // seconds (read only)
  WrapMode wrap_mode = WrapMode::use_default;
  int layer = 0;

  // time / length (0 for a clip of no length).
  float normalized_time() const;
  void set_normalized_time(float t);
};

class Animation : public Behaviour {
 public:
  std::string clip;  // the default clip, played by play() and on start
  bool play_automatically = true;
  WrapMode wrap_mode = WrapMode::once;  // for clips whose own mode is use_default
  std::vector<AnimationClip> clips;

  template <class F>
  void fields(F& f) {
    f("clip", clip);
    f("play_automatically", play_automatically);
    f("wrap_mode", wrap_mode);
    f("clips", clips);
  }

  // Plays the default clip; false when there is none.
  bool play();
  // Plays the named clip and stops the others on its layer. A clip that is already playing
  // goes on where it is; a stopped one starts from its beginning (or its end when its speed
  // is negative). An unknown name is logged with the object's path and changes nothing.
  bool play(std::string_view name);
  // Stops every clip, or the named one; each keeps the pose it last showed.
  void stop();
  void stop(std::string_view name);
  // Puts the named clip (or all) back to its beginning without changing whether it plays.
  void rewind(std::string_view name);
  void rewind();
  bool is_playing() const;
  bool is_playing(std::string_view name) const;
  // The playback of a clip, or null for an unknown name. Valid until clips change.
  AnimationState* state(std::string_view name);
  const AnimationState* state(std::string_view name) const;
  // Shows every playing clip at its current time now, without advancing it.
  void sample();

  // Advances the playing clips by `dt` seconds of game time and shows them. The animation
  // stage calls it once a frame.
  void advance(float dt);

  // Scene calls: "Play" (with a clip name, or none for the default), "Stop", "Rewind".
  void on_message(std::string_view method, std::string_view argument) override;

 protected:
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  void start() override;

 private:
  void ensure_states();
  const AnimationClip* find_clip(std::string_view name) const;
  WrapMode effective_wrap(const AnimationState& s) const;
  void show(const AnimationClip& c, const AnimationState& s);
  Transform* resolve(const AnimationCurve& curve, const AnimationClip& c);

  std::vector<AnimationState> states_;  // one per clip, same order
  std::vector<std::string> reported_;   // unresolved paths already logged
};

// The animation stage: advances and samples every enabled clip player once a frame with the
// frame's game time.
class AnimationSystem final : public System {
 public:
  static AnimationSystem* find();
  void add(Animation& a);
  void remove(Animation& a);
  void animate(float dt) override;

 private:
  std::vector<Animation*> players_;
  std::vector<Handle<Animation>> running_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::WrapMode, {engine::WrapMode::use_default, "default"},
                  {engine::WrapMode::once, "once"}, {engine::WrapMode::loop, "loop"},
                  {engine::WrapMode::ping_pong, "ping_pong"},
                  {engine::WrapMode::clamp_forever, "clamp_forever"});
ENGINE_ENUM_NAMES(engine::AnimatedProperty, {engine::AnimatedProperty::position, "position"},
                  {engine::AnimatedProperty::rotation, "rotation"},
                  {engine::AnimatedProperty::scale, "scale"},
                  {engine::AnimatedProperty::active, "active"});
ENGINE_ENUM_NAMES(engine::KeyInterpolation, {engine::KeyInterpolation::linear, "linear"},
                  {engine::KeyInterpolation::smooth, "smooth"},
                  {engine::KeyInterpolation::step, "step"});
