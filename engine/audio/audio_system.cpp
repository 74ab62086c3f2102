/*
 * Runs sound in two layers: a clock kept here for every voice, and OpenAL sources that follow it
 * when an output is open. Once a frame, end_frame opens the device if something sounds, then for
 * each source sync pushes its state to OpenAL and advance moves its clock and ends what has run
 * out. Because the clock and not the device decides when a clip ends, sounds finish on time even
 * in silence. device_ points at either the shared device, which is not owned here, or loopback_,
 * which is, so voices must be released before it changes.
 */
#include "engine/audio/audio_system.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/detail/al_device.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

// Where the listener stands, for placing sources relative to it.
struct AudioSystem::Placement {
  // These defaults serve a scene without a listener: sources are then placed relative to the world
  // origin, unrotated.
  Vec3 position{0.0f};
  Quat inverse_rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() {
  // Must come first: release_device_source does nothing once device_ is null.
  release_all_voices();
  for (AudioSource* s : sources_) s->system_ = nullptr;
  device_ = nullptr;
  loopback_.reset();
}

void AudioSystem::set_master_volume(float volume) {
  // Only NaN differs from itself, so NaN becomes silence.
  master_volume_ = volume == volume ? clamp01(volume) : 0.0f;
}

GameObject* AudioSystem::play_clip_at_point(std::shared_ptr<AudioClip> clip, Vec3 position,
                                            float volume) {
  if (!clip) return nullptr;
  GameObject* object = GameObject::create("One shot audio");
  object->transform().set_position(position);
  auto* source = object->add_component<AudioSource>();
  source->set_clip(std::move(clip));
  source->set_volume(volume);
  source->spatial_blend = 1.0f;
  source->play();
  // From here end_frame destroys the object once nothing on it sounds, so the returned pointer is
  // good only until then.
  source->destroy_when_done_ = true;
  return object;
}

void AudioSystem::open_device_ahead() { audio_detail::AlDevice::open_shared_ahead(); }

void AudioSystem::disable_output() {
  release_all_voices();
  output_ = Output::none;
  device_ = nullptr;
  loopback_.reset();
}

bool AudioSystem::use_loopback_output(int frequency) {
  std::string error;
  auto device = audio_detail::AlDevice::open_loopback(frequency, error);
  if (!device) {
    log::warning("sound: no loopback output: " + error);
    return false;
  }
  // Reached only once the new device is open, so a failure leaves the current output as it was.
  // The voices hold source numbers of the old device and must go back to it before device_
  // changes.
  release_all_voices();
  loopback_ = std::move(device);
  device_ = loopback_.get();
  output_ = Output::loopback;
  // Destroying an earlier loopback device leaves no context current. A new device's gain_sent_ is
  // -1, which no clamped volume equals, so this call always makes its context current.
  device_->set_listener_gain(master_volume_);
  return true;
}

std::vector<float> AudioSystem::render_output(int frames) {
  if (!loopback_ || frames <= 0) return {};
  std::vector<float> out(size_t(frames) * 2);
  loopback_->render(out.data(), frames);
  return out;
}

float AudioSystem::listener_gain() const {
  return device_ ? device_->listener_gain() : master_volume_;
}

size_t AudioSystem::voices_in_use() const { return device_ ? device_->sources_in_use() : 0; }

AudioListener* AudioSystem::listener() const {
  return listeners_.empty() ? nullptr : listeners_.back();
}

void AudioSystem::add_source(AudioSource* s) {
  // A source listed twice would have its clock advanced twice a frame.
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::remove_source(AudioSource* s) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

void AudioSystem::add_listener(AudioListener* l) {
  // Adding a listener again moves it to the back, which is the place listener() reads.
  remove_listener(l);
  listeners_.push_back(l);
}

void AudioSystem::remove_listener(AudioListener* l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

void AudioSystem::release_device_source(unsigned source) {
  if (device_) device_->release_source(source);
}

void AudioSystem::release_all_voices() {
  for (AudioSource* s : sources_) {
    s->release(s->main_);
    for (AudioSource::Voice& v : s->shots_) s->release(v);
  }
}

audio_detail::AlDevice* AudioSystem::open_device() {
  if (!device_ && output_ == Output::device) {
    device_ = audio_detail::AlDevice::shared();
    // Without a device there is nothing to try again: sound stays off.
    if (!device_) output_ = Output::none;
  }
  return device_;
}

void AudioSystem::end_frame() {
  const double dt = Time::unscaled_delta_time();

  bool any_sounding = false;
  for (AudioSource* s : sources_) any_sounding = any_sounding || s->playing_ || !s->shots_.empty();
  if (any_sounding) open_device();

  Placement where;
  if (AudioListener* l = listener()) {
    where.position = l->transform().position();
    where.inverse_rotation = glm::inverse(l->transform().rotation());
  }
  if (device_) device_->set_listener_gain(master_volume_);

  std::vector<GameObject*> finished;
  for (AudioSource* s : sources_) {
    // Comes before advance, so a new voice starts on the device at its time before this frame's
    // step is added.
    if (device_) sync(*s, where);
    advance(*s, dt);
    if (s->destroy_when_done_ && !s->playing_ && s->shots_.empty())
      finished.push_back(&s->game_object());
  }
  // After the loop: destroying a source takes it off the list.
  for (GameObject* o : finished) destroy_immediate(o);
}

namespace {

// The rate a source plays at: its pitch, with nonsense (below 0, not a number) taken as 0.
double playback_rate(const AudioSource& s) { return s.pitch > 0.0f ? double(s.pitch) : 0.0; }

}  // namespace

void AudioSystem::sync(AudioSource& s, const Placement& where) {
  if (!s.playing_ && s.shots_.empty()) return;  // nothing of it is on the device
  // With an unrotated listener at (10, 0, 0), a source at (10, 0, 5) gives (0, 0, 5), sent below
  // as z = -5, straight ahead.
  const Vec3 relative = where.inverse_rotation * (s.transform().position() - where.position);
  // Sends the source's settings to the voice's device source, each only when it differs from
  // what that source was last told.
  auto apply_settings = [&](AudioSource::Voice& v, bool looping) {
    const ALuint al = v.device_source;
    AudioSource::Voice::Sent& sent = v.sent;
    const bool all = !sent.known;
    sent.known = true;
    // Muting only lowers the gain; the voice keeps its device source and its clock runs on.
    const float gain = s.mute ? 0.0f : s.volume() * v.scale;
    if (all || gain != sent.gain) alSourcef(al, AL_GAIN, sent.gain = gain);
    // OpenAL needs a positive pitch; 0 is approached instead.
    const float pitch = float(std::max(playback_rate(s), 0.001));
    if (all || pitch != sent.pitch) alSourcef(al, AL_PITCH, sent.pitch = pitch);
    if (all || looping != sent.looping)
      alSourcei(al, AL_LOOPING, (sent.looping = looping) ? AL_TRUE : AL_FALSE);
    const float blend = clamp01(s.spatial_blend);
    // Our axes are x right, y up, z forward; OpenAL's listener looks down -z.
    const Vec3 r = relative * blend;
    const Vec3 p{r.x, r.y, -r.z};
    if (all || !(p == sent.position)) alSource3f(al, AL_POSITION, p.x, p.y, p.z);
    sent.position = p;
    const float min_d = std::max(s.min_distance, 0.01f);
    if (all || min_d != sent.reference_distance)
      alSourcef(al, AL_REFERENCE_DISTANCE, sent.reference_distance = min_d);
    // Keeps the range from inverting: a minimum of 5 with a maximum of 2 sends 5 for both.
    const float max_d = std::max(s.max_distance, min_d);
    if (all || max_d != sent.max_distance)
      alSourcef(al, AL_MAX_DISTANCE, sent.max_distance = max_d);
  };
  auto sync_voice = [&](AudioSource::Voice& v, bool looping) {
    if (!v.clip) return;
    if (!v.device_source) {
      if (s.paused_) return;  // it gets a device source when it goes on
      v.device_source = device_->acquire_source();
      // device_source stays 0, so the next frame tries again and would join at the time the clock
      // has reached.
      if (!v.device_source) return;  // every voice taken: this one stays silent
      const unsigned buffer = device_->buffer_for(*v.clip);
      if (!buffer) {
        device_->release_source(v.device_source);
        v.device_source = 0;
        return;
      }
      alSourcei(v.device_source, AL_BUFFER, ALint(buffer));
      v.sent = {};  // a pooled source keeps what its last voice told it
      apply_settings(v, looping);
      alSourcef(v.device_source, AL_SEC_OFFSET, float(v.time));
      alSourcePlay(v.device_source);
      v.restart = false;
      return;
    }
    apply_settings(v, looping);
    // Rewinding leaves the source in AL_INITIAL, so the state check below starts it again unless
    // paused.
    if (v.restart) {
      alSourceRewind(v.device_source);
      alSourcef(v.device_source, AL_SEC_OFFSET, float(v.time));
      v.restart = false;
    }
    ALint state = 0;
    alGetSourcei(v.device_source, AL_SOURCE_STATE, &state);
    if (s.paused_) {
      if (state == AL_PLAYING) alSourcePause(v.device_source);
    } else if (state == AL_PAUSED || state == AL_INITIAL || (state == AL_STOPPED && looping)) {
      // A looping clip the device ran out of (it was made to loop only now)
      // goes on from where the source is.
      if (state == AL_STOPPED) alSourcef(v.device_source, AL_SEC_OFFSET, float(v.time));
      alSourcePlay(v.device_source);
    }
  };
  if (s.playing_) sync_voice(s.main_, s.loop);
  for (AudioSource::Voice& v : s.shots_) sync_voice(v, false);
}

void AudioSystem::advance(AudioSource& s, double dt) {
  if (s.paused_) return;
  // A 0.016 s frame at pitch 2 moves the clock 0.032 s; at pitch 0 it stands still.
  const double step = dt * playback_rate(s);
  if (s.playing_) {
    AudioSource::Voice& v = s.main_;
    const double length = v.clip ? v.clip->length() : 0.0;
    v.time += step;
    // An empty or absent clip ends even when looping, which also keeps fmod from dividing by zero.
    if (length <= 0.0) {
      s.release(v);
      s.playing_ = false;
    } else if (v.time >= length) {
      if (s.loop) {
        // Keeps the overshoot, even across several loops: 5.1 s into a 2 s clip becomes 1.1 s.
        v.time = std::fmod(v.time, length);
      } else {
        // Release first: clearing the voice would lose the number of the device source it holds.
        s.release(v);
        v = {};
        s.playing_ = false;
      }
    }
  }
  for (AudioSource::Voice& v : s.shots_) {
    v.time += step;
    if (v.time >= v.clip->length()) s.release(v);
  }
  // Repeats the test of the loop above, so exactly the released shots are erased; release must
  // therefore leave a voice's clip and time in place.
  s.shots_.erase(
      std::remove_if(s.shots_.begin(), s.shots_.end(),
                     [](const AudioSource::Voice& v) { return v.time >= v.clip->length(); }),
      s.shots_.end());
}

}  // namespace engine
