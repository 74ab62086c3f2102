#include "engine/audio/detail/al_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdlib>
#include <future>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace engine::audio_detail {
namespace {

// OpenAL Soft mixes 256 sources by default; a few stay free for other users.
constexpr size_t kMaxSources = 240;

// Every open device, for dropping the buffers of a clip that goes away. Never
// freed: clips held by static caches may be destroyed at exit after any other
// static here.
std::vector<AlDevice*>& open_devices() {
  static auto* devices = new std::vector<AlDevice*>();
  return *devices;
}

void* current_context = nullptr;

ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }

void set_up_context() {
  // Sources are placed relative to the listener by the audio system, so the
  // listener itself stays at the origin; distances fade as 1/distance between a
  // source's minimum and maximum distance, and there is no Doppler shift.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alDopplerFactor(0.0f);
  alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
  alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
  alListenerfv(AL_ORIENTATION, orientation);
}

AlDevice* shared_device = nullptr;  // see AlDevice::shared

void close_shared_device() {
  delete shared_device;
  shared_device = nullptr;
}

// The default device with a context, or why there is none. Reports nothing: it may run on
// another thread, and reports are made where the device is taken.
struct OpenedDevice {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool refused_context = false;
};

OpenedDevice open_default_device() {
  OpenedDevice o;
  o.device = alcOpenDevice(nullptr);
  if (!o.device) return o;
  // OpenAL Soft sets aside the mixing and filter state of all its 256 voices the moment a
  // context is made (a smaller count asked for is raised to that), each with room for the
  // effect sends asked for: the game uses no effects, and without sends the voices take
  // 7.9 MB instead of 8.5.
  const ALCint attrs[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
  o.context = alcCreateContext(o.device, attrs);
  if (!o.context) {
    alcCloseDevice(o.device);
    o.device = nullptr;
    o.refused_context = true;
  }
  return o;
}

// Opening a device takes milliseconds (longer with a sound server): a run with a window starts
// it at once on another thread. Main thread only.
std::future<OpenedDevice> opening_ahead;
bool shared_looked_up = false;

// A device opened ahead and never asked for is closed at exit like the shared one.
void close_unused_device() {
  if (!opening_ahead.valid()) return;
  const OpenedDevice o = opening_ahead.get();
  if (!o.device) return;
  alcDestroyContext(o.context);
  alcCloseDevice(o.device);
}

}  // namespace

AlDevice::AlDevice(void* device, void* context, bool loopback)
    : device_(device), context_(context), loopback_(loopback) {
  open_devices().push_back(this);
  buffers_.reserve(64);
  make_current();
  set_up_context();
}

AlDevice::~AlDevice() {
  auto& devices = open_devices();
  devices.erase(std::remove(devices.begin(), devices.end(), this), devices.end());
  make_current();
  for (ALuint s : all_sources_) {
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
  }
  if (!all_sources_.empty()) alDeleteSources(ALsizei(all_sources_.size()), all_sources_.data());
  for (auto& [serial, buffer] : buffers_) alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  current_context = nullptr;
  alcDestroyContext(ctx(context_));
  alcCloseDevice(dev(device_));
}

AlDevice* AlDevice::shared() {
  // Opened once and kept for the life of the process; closed at exit, before
  // OpenAL's own clean-up runs.
  static const bool opened = []() {
    shared_looked_up = true;
    const OpenedDevice o = opening_ahead.valid() ? opening_ahead.get() : open_default_device();
    if (!o.device) {
      log::info(o.refused_context ? "sound: the audio device refused a context; playing silently"
                                  : "sound: no audio device could be opened; playing silently");
      return false;
    }
    shared_device = new AlDevice(o.device, o.context, false);
    std::atexit(close_shared_device);
    return true;
  }();
  return opened ? shared_device : nullptr;
}

void AlDevice::open_shared_ahead() {
  if (shared_looked_up || opening_ahead.valid()) return;
  opening_ahead = std::async(std::launch::async, open_default_device);
  std::atexit(close_unused_device);
}

std::unique_ptr<AlDevice> AlDevice::open_loopback(int frequency, std::string& error) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    error = "OpenAL has no loopback devices";
    return nullptr;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  if (!open || !supported || !alcGetProcAddress(nullptr, "alcRenderSamplesSOFT")) {
    error = "OpenAL has no loopback devices";
    return nullptr;
  }
  ALCdevice* d = open(nullptr);
  if (!d) {
    error = "cannot open a loopback device";
    return nullptr;
  }
  if (!supported(d, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    alcCloseDevice(d);
    error = "the loopback device cannot mix stereo float at " + std::to_string(frequency) + " Hz";
    return nullptr;
  }
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT,
                          ALC_FLOAT_SOFT,
                          ALC_FREQUENCY,
                          frequency,
                          ALC_HRTF_SOFT,
                          ALC_FALSE,
                          ALC_MAX_AUXILIARY_SENDS,  // no effects (see shared())
                          0,
                          0};
  ALCcontext* c = alcCreateContext(d, attrs);
  if (!c) {
    alcCloseDevice(d);
    error = "the loopback device refused a context";
    return nullptr;
  }
  return std::unique_ptr<AlDevice>(new AlDevice(d, c, true));
}

void AlDevice::make_current() {
  if (current_context == context_) return;
  alcMakeContextCurrent(ctx(context_));
  current_context = context_;
}

std::pair<uint64_t, unsigned>* AlDevice::find_buffer(uint64_t clip_serial) {
  for (auto& entry : buffers_)
    if (entry.first == clip_serial) return &entry;
  return nullptr;
}

unsigned AlDevice::buffer_for(const AudioClip& clip) {
  if (const auto* known = find_buffer(clip.serial())) return known->second;
  if (!clip.ensure_samples() || clip.samples().empty()) return 0;
  make_current();
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  alBufferData(buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
               clip.samples().data(), ALsizei(clip.samples().size() * sizeof(int16_t)),
               clip.frequency());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    log::warning("sound: the device would not take clip \"" + clip.asset_name() + "\"");
    return 0;
  }
  buffers_.emplace_back(clip.serial(), buffer);
  // The sound card's device (one a process) now holds what plays.
  if (!loopback_) clip.release_samples();
  return buffer;
}

unsigned AlDevice::acquire_source() {
  make_current();
  ALuint s = 0;
  if (!free_sources_.empty()) {
    s = free_sources_.back();
    free_sources_.pop_back();
  } else if (all_sources_.size() < kMaxSources) {
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) s = 0;
    if (s) all_sources_.push_back(s);
  }
  if (!s) {
    if (!pool_exhausted_reported_)
      log::warning("sound: every voice is in use; further sounds are silent until one ends");
    pool_exhausted_reported_ = true;
    return 0;
  }
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
  alSource3f(s, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  ++in_use_;
  return s;
}

void AlDevice::release_source(unsigned source) {
  if (!source) return;
  make_current();
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  free_sources_.push_back(source);
  if (in_use_ > 0) --in_use_;
}

void AlDevice::set_listener_gain(float gain) {
  if (gain == gain_sent_) return;
  make_current();
  alListenerf(AL_GAIN, gain);
  gain_sent_ = gain;
}

float AlDevice::listener_gain() {
  make_current();
  ALfloat gain = 0.0f;
  alGetListenerf(AL_GAIN, &gain);
  return gain;
}

void AlDevice::render(float* out, int frames) {
  if (!loopback_ || frames <= 0) return;
  static auto render_samples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  make_current();
  render_samples(dev(device_), out, frames);
}

void AlDevice::forget(uint64_t clip_serial) {
  auto* entry = find_buffer(clip_serial);
  if (!entry) return;
  make_current();
  alDeleteBuffers(1, &entry->second);
  *entry = buffers_.back();  // the last clip takes its place
  buffers_.pop_back();
}

void forget_clip(uint64_t clip_serial) {
  for (AlDevice* d : open_devices()) d->forget(clip_serial);
}

}  // namespace engine::audio_detail
