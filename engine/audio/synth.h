#pragma once
// The game's sound clips, made from numbers when a scene first names them, so
// nothing is recorded or downloaded. Synthesis is deterministic: a clip has the
// same samples on every run. Clips that loop repeat without a step at their
// seam: every tone in them completes a whole number of periods over the loop,
// and their noise and filters are periodic over it too.
//
// A scene file refers to a synthesised clip by its name ("engine_idle"); a
// name ending in ".wav" is a file under assets/ instead.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace engine::synth {

// Frames per second of every synthesised clip.
inline constexpr int kSampleRate = 44100;

// Engine layers: harmonics of a firing frequency with a little combustion noise,
// meant to be played at pitch 1 … 10. The idle layer is a lumpy tick-over; the
// low layer is the engine off the throttle, the high layer on it. Loops.
inline constexpr std::string_view kEngineIdle = "engine_idle";
inline constexpr std::string_view kEngineLow = "engine_low";
inline constexpr std::string_view kEngineHigh = "engine_high";
// The boost's hiss and roar. Loops.
inline constexpr std::string_view kNitro = "nitro";
// A tyre rolling on tarmac and on dirt, and a tyre skidding. Loops.
inline constexpr std::string_view kTyreTarmac = "tyre_tarmac";
inline constexpr std::string_view kTyreDirt = "tyre_dirt";
inline constexpr std::string_view kSkid = "skid";
// The bike hitting something, the rider falling off, a gear engaging.
inline constexpr std::string_view kCollision = "collision";
inline constexpr std::string_view kRiderCrash = "rider_crash";
inline constexpr std::string_view kGearChange = "gear_change";
// Interface sounds.
inline constexpr std::string_view kClick = "click";
inline constexpr std::string_view kJingleOne = "jingle_one";
inline constexpr std::string_view kJingleTwo = "jingle_two";
inline constexpr std::string_view kJingleThree = "jingle_three";
inline constexpr std::string_view kWhoosh = "whoosh";
inline constexpr std::string_view kWrongWay = "wrong_way";
inline constexpr std::string_view kStatAnimation = "stat_animation";
inline constexpr std::string_view kPickUp = "pick_up";
// One warning beep a second while a countdown runs out. Loops.
inline constexpr std::string_view kCountdownBeep = "countdown_beep";
// Music for the menus and levels: sixteen seconds in A minor at 120 beats a
// minute, in stereo. Loops.
inline constexpr std::string_view kMusic = "music";

inline constexpr std::array<std::string_view, 20> kClipNames = {
    kEngineIdle, kEngineLow,  kEngineHigh,    kNitro,  kTyreTarmac,    kTyreDirt,  kSkid,
    kCollision,  kRiderCrash, kGearChange,    kClick,  kJingleOne,     kJingleTwo, kJingleThree,
    kWhoosh,     kWrongWay,   kStatAnimation, kPickUp, kCountdownBeep, kMusic};

struct SynthClip {
  std::vector<float> samples;  // interleaved by channel, -1 … 1
  int channels = 1;
  int sample_rate = kSampleRate;
  bool loops = false;  // made to be played looping: its end runs on into its start
};

bool is_synth_clip(std::string_view name);
// The clip of that name, or nothing for a name not in kClipNames.
std::optional<SynthClip> synthesise(std::string_view name);

}  // namespace engine::synth
