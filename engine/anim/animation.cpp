/*
 * Turns clip time into poses on an object and those below it. The system's animate() hands the
 * frame's dt to its enabled players, advance() moves the time of their playing states, and show()
 * wraps or clamps that time, samples the curves and writes the results straight into local
 * transforms and active flags. Playback lives in states_, which runs parallel to clips by index,
 * so code that reads or changes it goes through ensure_states() first. Players join the system in
 * on_enable() and leave it in on_disable().
 */
#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"

namespace engine {

namespace {

// The key pair around `time` and how far between them it lies (0 … 1), or only `lo` when
// time is outside the keys.
struct Span {
  size_t lo = 0, hi = 0;
  float t = 0.0f;
};

// Needs keys in rising time. Equal lo and hi tell the caller to take that key as it is. Keys at 0,
// 1 and 2 with time 1.5 give lo 1, hi 2 and t 0.5.
Span find_span(const std::vector<Keyframe>& keys, float time) {
  Span s;
  if (keys.size() < 2 || time <= keys.front().time) return s;
  if (time >= keys.back().time) {
    s.lo = s.hi = keys.size() - 1;
    return s;
  }
  // The returns above leave time strictly between the first and last key, so the result is neither
  // begin nor end and hi - 1 exists. Of two keys at the same time the later becomes lo: keys at 0,
  // 1, 1, 2 sampled at 1 give lo 2, which makes an instant jump.
  const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                      [](float t, const Keyframe& k) { return t < k.time; });
  s.hi = size_t(after - keys.begin());
  s.lo = s.hi - 1;
  const float width = keys[s.hi].time - keys[s.lo].time;
  s.t = width > 0.0f ? (time - keys[s.lo].time) / width : 1.0f;
  return s;
}

}  // namespace

Vec3 AnimationCurve::sample(float time) const {
  if (keys.empty()) return Vec3{0.0f};
  const Span s = find_span(keys, time);
  if (s.lo == s.hi) return keys[s.lo].value;
  float t = s.t;
  switch (interpolation) {
    case KeyInterpolation::linear: break;
    case KeyInterpolation::smooth:
      // A t of 0.25 becomes about 0.156 and 0.5 stays 0.5, so between values -60 and 60 a quarter
      // of the way gives -41.25 instead of -30.
      t = t * t * (3.0f - 2.0f * t);  // Hermite with zero tangents at both keys
      break;
    case KeyInterpolation::step: t = 0.0f; break;
  }
  return keys[s.lo].value + (keys[s.hi].value - keys[s.lo].value) * t;
}

// Interpolation plays no part here: the flag comes from the key at or before the time. A curve
// without keys counts as active.
bool AnimationCurve::sample_active(float time) const {
  if (keys.empty()) return true;
  return keys[find_span(keys, time).lo].active;
}

// A positive length wins even when keys lie beyond it; they are then out of reach for a clamped
// clip. Otherwise the latest key of all curves decides, and a clip without keys lasts 0.
float AnimationClip::duration() const {
  if (length > 0.0f) return length;
  float last = 0.0f;
  for (const AnimationCurve& c : curves)
    if (!c.keys.empty()) last = std::max(last, c.keys.back().time);
  return last;
}

float AnimationState::normalized_time() const { return length > 0.0f ? time / length : 0.0f; }
// The value is not clamped: 1.5 on a clip of length 2 sets time to 3, which show() later wraps or
// clamps by the wrap mode.
void AnimationState::set_normalized_time(float t) { time = t * length; }

// --- the player ---

void Animation::ensure_states() {
  // Compares names in order, so a renamed, added, removed or moved clip triggers a rebuild, while
  // edits inside a clip do not.
  const bool current =
      states_.size() == clips.size() &&
      std::equal(states_.begin(), states_.end(), clips.begin(),
                 [](const AnimationState& s, const AnimationClip& c) { return s.name == c.name; });
  if (current) {
    // Curves or length may have been edited under the same name, so the length is worked out anew
    // on each call.
    for (size_t i = 0; i < clips.size(); ++i) states_[i].length = clips[i].duration();
    return;
  }
  // Clips were replaced (a scene override, code): names that remain keep their playback.
  std::vector<AnimationState> made;
  made.reserve(clips.size());
  for (const AnimationClip& c : clips) {
    auto it = std::find_if(states_.begin(), states_.end(),
                           [&](const AnimationState& o) { return o.name == c.name; });
    AnimationState s;
    if (it != states_.end()) {
      // Time, speed, wrap mode and the playing flag carry over, including values set through
      // state(). Layer and length are taken from the clip again below.
      s = *it;
    } else {
      s.name = c.name;
      s.speed = c.speed;
      s.wrap_mode = c.wrap_mode;
    }
    s.layer = c.layer;
    s.length = c.duration();
    made.push_back(s);
  }
  states_ = std::move(made);
}

const AnimationClip* Animation::find_clip(std::string_view name) const {
  for (const AnimationClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

// The pointer leads into states_, so a rebuild by a later call leaves it dangling. Fetch it again
// after changing clips.
AnimationState* Animation::state(std::string_view name) {
  ensure_states();
  for (AnimationState& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimationState* Animation::state(std::string_view name) const {
  return const_cast<Animation*>(this)->state(name);
}

// The state's own mode comes first, then the player's, then once, so the result is never
// use_default.
WrapMode Animation::effective_wrap(const AnimationState& s) const {
  if (s.wrap_mode != WrapMode::use_default) return s.wrap_mode;
  return wrap_mode == WrapMode::use_default ? WrapMode::once : wrap_mode;
}

bool Animation::play() {
  if (clip.empty()) {
    log::warning("Animation on " + game_object().path() + ": no default clip to play");
    return false;
  }
  return play(clip);
}

bool Animation::play(std::string_view name) {
  AnimationState* s = state(name);
  if (!s) {
    log::error("Animation on " + game_object().path() + ": no clip named \"" + std::string(name) +
               "\"");
    return false;
  }
  // Stopped clips keep their time, but playing them again starts them over, because only a clip
  // that is still playing skips the reset below.
  for (AnimationState& other : states_)
    if (&other != s && other.layer == s->layer) other.playing = false;
  if (!s->playing) {
    // With speed -1 and length 2 the clip starts at 2 and runs down to 0.
    s->time = s->speed < 0.0f ? s->length : 0.0f;
    s->playing = true;
  }
  return true;
}

void Animation::stop() {
  ensure_states();
  for (AnimationState& s : states_) s.playing = false;
}

void Animation::stop(std::string_view name) {
  if (AnimationState* s = state(name)) s->playing = false;
}

void Animation::rewind(std::string_view name) {
  if (AnimationState* s = state(name)) s->time = s->speed < 0.0f ? s->length : 0.0f;
}

void Animation::rewind() {
  ensure_states();
  for (AnimationState& s : states_) s.time = s.speed < 0.0f ? s.length : 0.0f;
}

bool Animation::is_playing() const {
  const_cast<Animation*>(this)->ensure_states();
  return std::any_of(states_.begin(), states_.end(),
                     [](const AnimationState& s) { return s.playing; });
}

bool Animation::is_playing(std::string_view name) const {
  const AnimationState* s = state(name);
  return s && s->playing;
}

Transform* Animation::resolve(const AnimationCurve& curve, const AnimationClip& c) {
  if (Transform* t = transform().find(curve.path)) return t;
  // Reported once per path: a missing part is a data error, not a per-frame event.
  const std::string key = c.name + "\n" + curve.path;
  // The key joins clip name and path with a line break, so two clips missing the same part each
  // get their own message. The lookup itself is not cached, so a part added later is picked up at
  // the next show.
  if (std::find(reported_.begin(), reported_.end(), key) == reported_.end()) {
    reported_.push_back(key);
    log::error("Animation on " + game_object().path() + ": clip \"" + c.name + "\" animates \"" +
               curve.path + "\", which is not below it");
  }
  return nullptr;
}

void Animation::show(const AnimationClip& c, const AnimationState& s) {
  // Works on a copy of the time, so sampling leaves the state where it was; advance() alone folds
  // it.
  float t = s.time;
  switch (effective_wrap(s)) {
    case WrapMode::loop: t = s.length > 0.0f ? repeat(t, s.length) : 0.0f; break;
    case WrapMode::ping_pong: t = s.length > 0.0f ? ping_pong(t, s.length) : 0.0f; break;
    default: t = clamp(t, 0.0f, s.length); break;
  }
  for (const AnimationCurve& curve : c.curves) {
    // Sampling a curve without keys would yield zero and scale the object to nothing or move it to
    // its parent's origin.
    if (curve.keys.empty()) continue;
    Transform* target = resolve(curve, c);
    if (!target) continue;
    switch (curve.property) {
      case AnimatedProperty::position: target->set_local_position(curve.sample(t)); break;
      case AnimatedProperty::rotation: target->set_local_rotation(euler(curve.sample(t))); break;
      case AnimatedProperty::scale: target->set_local_scale(curve.sample(t)); break;
      case AnimatedProperty::active:
        // The player's own object stays on: switching it off would stop the player itself.
        if (target != &transform()) target->game_object().set_active(curve.sample_active(t));
        break;
    }
  }
}

void Animation::sample() {
  ensure_states();
  // Values are written outright, not blended: where two playing clips drive the same property of
  // one object, the later in clips wins.
  for (size_t i = 0; i < states_.size() && i < clips.size(); ++i)
    if (states_[i].playing) show(clips[i], states_[i]);
}

void Animation::advance(float dt) {
  ensure_states();
  for (size_t i = 0; i < states_.size() && i < clips.size(); ++i) {
    AnimationState& s = states_[i];
    if (!s.playing) continue;
    s.time += dt * s.speed;
    // The end depends on direction: the length when running forwards, 0 when running backwards. It
    // is tested before the time is folded, which would hide the crossing.
    const bool past_end = s.speed >= 0.0f ? s.time >= s.length : s.time <= 0.0f;
    // Shown before the clip is stopped, so a long frame still lands on the final pose: length 2 at
    // time 1.95 with dt 0.1 reaches 2.05, is shown at 2 and then stops there.
    show(clips[i], s);
    // A loop of length 2 folds time 5 to 1. A ping-pong cycle is there and back, so it folds at 4,
    // and time 3 stays 3, on the way back. A clamp_forever clip takes neither branch, and its time
    // runs on.
    const WrapMode wrap = effective_wrap(s);
    if (past_end && wrap == WrapMode::once) {
      s.playing = false;
      s.time = s.speed >= 0.0f ? s.length : 0.0f;
    } else if (s.length > 0.0f && (wrap == WrapMode::loop || wrap == WrapMode::ping_pong)) {
      // Folded back into one cycle, so that a trap running for hours keeps its precision.
      s.time = repeat(s.time, wrap == WrapMode::loop ? s.length : 2.0f * s.length);
    }
    // An active-flag key may have switched off this very player's parent.
    if (!is_active_and_enabled()) return;
  }
}

void Animation::on_message(std::string_view method, std::string_view argument) {
  // An empty argument selects the form without a name, and other method names are ignored.
  if (method == "Play") {
    argument.empty() ? play() : play(argument);
  } else if (method == "Stop") {
    argument.empty() ? stop() : stop(argument);
  } else if (method == "Rewind") {
    argument.empty() ? rewind() : rewind(argument);
  }
}

void Animation::on_enable() { Runtime::current().system<AnimationSystem>().add(*this); }

void Animation::on_disable() {
  // At shutdown the runtime or the system may be gone already; there is then no list to leave.
  if (AnimationSystem* s = AnimationSystem::find()) s->remove(*this);
}

// Removing a player that has already left the list does nothing, so running after on_disable()
// does no harm.
void Animation::on_destroy() { on_disable(); }

void Animation::start() {
  ensure_states();
  // Checks for a default clip here because play() would log a warning for a player that simply has
  // none.
  if (play_automatically && !clip.empty()) play(clip);
}

// --- the stage ---

AnimationSystem* AnimationSystem::find() {
  Runtime* r = Runtime::current_or_null();
  return r ? r->find_system<AnimationSystem>() : nullptr;
}

void AnimationSystem::add(Animation& a) {
  // A second entry would advance the player twice a frame and double its speed.
  if (std::find(players_.begin(), players_.end(), &a) == players_.end()) players_.push_back(&a);
}

void AnimationSystem::remove(Animation& a) { std::erase(players_, &a); }

void AnimationSystem::animate(float dt) {
  // Handles: a clip may switch off or destroy other players as it is shown.
  running_.assign(players_.begin(), players_.end());
  // Checked just before each call, so a player switched off earlier in this pass is skipped. One
  // enabled during the pass waits for the next frame.
  for (Handle<Animation>& h : running_)
    if (Animation* a = h.get(); a && a->is_active_and_enabled()) a->advance(dt);
}

}  // namespace engine
