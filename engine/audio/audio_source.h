#pragma once
// A sound player on an object: one clip with its volume, pitch and looping, and
// any number of one-shot sounds laid over it. The audio system places it at its
// object every frame and advances it; without a sound device it goes through
// the same states in silence, so callers read the same playing flag, time and
// volume either way.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class AudioSystem;
class GameObject;

class AudioSource final : public Component {
 public:
  // Playback rate: 2 plays an octave higher and twice as fast. Values below 0
  // play as 0 (the sound holds still).
  float pitch = 1.0f;
  bool loop = false;
  // Starts the clip each time the source becomes enabled on an active object.
  bool play_on_awake = true;
  // Silences the source and its one-shots; they go on advancing.
  bool mute = false;
  // 0: heard as it is, wherever the source stands (music, interface); 1: placed
  // in the world and quieter with distance; between the two, placed part way
  // from the listener to the source.
  float spatial_blend = 0.0f;
  float min_distance = 1.0f;    // metres within which it is heard at full volume
  float max_distance = 500.0f;  // metres beyond which it grows no quieter

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A different clip stops whatever the source was playing; the same clip changes nothing.
  void set_clip(std::shared_ptr<AudioClip> clip);

  // 0 … 1, whatever was written (a scene file, set_volume or a blend that overshoots).
  float volume() const;
  void set_volume(float volume);

  // Starts the clip from its beginning (again, if it was playing).
  void play();
  // Holds the clip and its one-shots where they are.
  void pause();
  void unpause();
  // Ends the clip and every one-shot; time goes back to 0.
  void stop();
  // Playing and not paused.
  bool is_playing() const { return playing_ && !paused_; }
  bool is_paused() const { return paused_; }
  // Seconds into the clip (at pitch 1 a second of playback is a second of clip).
  float time() const { return float(main_.time); }
  void set_time(float seconds);

  // Plays `clip` once over whatever the source plays, at volume × volume_scale,
  // without touching the source's own clip, time or playing state.
  void play_one_shot(std::shared_ptr<AudioClip> clip, float volume_scale = 1.0f);
  // One-shots still sounding.
  size_t one_shots_playing() const { return shots_.size(); }

  // Plays `clip` once at a world position from a new object ("One shot audio")
  // that destroys itself when the clip ends. Returns that object, or null
  // without a clip.
  static GameObject* play_clip_at_point(std::shared_ptr<AudioClip> clip, Vec3 position,
                                        float volume = 1.0f);

  template <class F>
  void fields(F& f) {
    f("clip", clip_);
    f("volume", volume_);
    f("pitch", pitch);
    f("loop", loop);
    f("play_on_awake", play_on_awake);
    f("mute", mute);
    f("spatial_blend", spatial_blend);
    f("min_distance", min_distance);
    f("max_distance", max_distance);
  }

 protected:
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class AudioSystem;

  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double time = 0.0;           // seconds into the clip
    float scale = 1.0f;          // one-shot volume scale
    unsigned device_source = 0;  // the OpenAL source while it has one
    bool restart = false;        // play() again while the device plays it: rewind there too
    // What the device source was last told. Each frame only what changed is sent again:
    // every OpenAL call locks the context and wakes the mixer's update of the source, and most
    // settings hold for seconds at a time.
    struct Sent {
      bool known = false;  // false until the first settings reach a newly acquired source
      bool looping = false;
      float gain = 0.0f, pitch = 0.0f, reference_distance = 0.0f, max_distance = 0.0f;
      Vec3 position{0.0f};  // in OpenAL's axes
    } sent;
  };

  void release(Voice& v);
  bool can_play(const char* what) const;

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;  // as written; read through volume()
  Voice main_;
  bool playing_ = false;  // the main clip is started (it may be paused)
  bool paused_ = false;   // the clip or a one-shot is held
  std::vector<Voice> shots_;
  AudioSystem* system_ = nullptr;   // while enabled
  bool destroy_when_done_ = false;  // the object of play_clip_at_point
};

}  // namespace engine
