#pragma once
// A recorded level run: everything needed to ride it again exactly, and the pose track its ghost
// is drawn from. The file is a one-line JSON header (what was ridden, on which build, how long it
// took) followed by a compact binary body:
//
//   {"kind":"stuntbike run","format":1,"level":"Level3","bike":0,"version":"…","time":64.52,…}
//   <body: frame times, control changes, level events, state checksums, poses>
//
// A run is re-simulated from the moment the level's controller came alive, frame by frame with
// the recorded frame times, because the level's rules count frames and its physics steps follow
// game time: only the same frames give the same steps. The body's own checksum tells a damaged
// file from one whose ride no longer matches its checksums (a tampered one).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/math/quaternion.h"
#include "game/replay/run_tap.h"

namespace game {

// The build's physics, as far as a replay depends on it: a run recorded on another version
// cannot be proven here.
std::string physics_version();

// The game clock as the level found it: a replay starts from exactly this clock.
struct RunClock {
  double time = 0.0, unscaled_time = 0.0, fixed_time = 0.0, accumulator = 0.0;
  float delta_time = 0.0f, unscaled_delta_time = 0.0f, fixed_delta_time = 0.02f, time_scale = 1.0f;
  int64_t first_frame = 0;  // frame count of the level's first frame
};

// The bike's controls changed at this physics step (counted from the level's start).
struct RunSample {
  uint32_t step = 0;
  RideInputs inputs;
};

// Something the player did on a frame (counted from the level's first frame, 0).
struct RunEvent {
  enum class Kind : uint8_t { gear_up = 1, gear_down = 2, back_key = 3, command = 4, video = 5 };
  uint32_t frame = 0;
  Kind kind = Kind::command;
  // An interface call (command only): the object's path, the operation and its argument.
  std::string object, method, argument;
};

// A checksum of the bike's state at the end of a frame.
struct RunCheck {
  uint32_t frame = 0;
  uint64_t sum = 0;
};

// A part of bike or rider: its place relative to the part it hangs from on the bike (or to the
// bike itself), in metres and turns of the world, whatever the part is attached to now (a crash
// throws the rider off the bike).
struct PartPose {
  engine::Vec3 position{0.0f};
  engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
struct PoseSample {
  engine::Vec3 position{0.0f};  // the bike, in the world
  engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::vector<PartPose> parts;  // each part, relative to the one it hangs from
};
// A part's pose as the file keeps it: its place in millimetres and the four parts of its turn in
// 16 bits each. A ride's track is held so (a minute of it is ten times smaller than in floats),
// so what a run records is what its file gets, and a ghost shows the same whether its run was
// just ridden or read back.
struct PackedPart {
  int16_t v[7];
  bool operator==(const PackedPart&) const = default;
};
// The parts of bike and rider (every drawn one and those they hang from), sampled at a fixed rate
// of game time from the run's start. Parents come before their children.
class PoseTrack {
 public:
  // Samples × parts a track may hold (well over an hour of a ride): a reader refuses more.
  static constexpr uint64_t kMaxEntries = uint64_t(1) << 23;
  float interval = 0.05f;          // s of game time between samples
  std::vector<std::string> parts;  // path of each part below the bike's object
  std::vector<int> parents;        // index of the part each hangs from, -1 the bike itself

  size_t size() const { return bikes_.size(); }
  bool empty() const { return bikes_.empty(); }
  // Appends a sample; parts it lacks keep their pose of the sample before (or none).
  void add(const PoseSample& s);
  // Sample `i` < size(), into `out` (its storage is reused from call to call).
  void sample(size_t i, PoseSample& out) const;
  void clear();
  // Sample `i`'s bike pose and its packed parts (parts.size() of them).
  const PartPose& bike(size_t i) const { return bikes_[i]; }
  const PackedPart* packed(size_t i) const {
    return chunks_[i / kChunkSamples].data() + (i % kChunkSamples) * parts.size();
  }
  void add_packed(const PartPose& bike, const PackedPart* parts_of_sample);

  // World poses of every part of a sample (the bike's placement composed down the parts), into
  // `out` (resized to the sample's parts; its storage is reused from call to call).
  static void world_poses(const PoseSample& s, const std::vector<int>& parents,
                          std::vector<PartPose>& out);

 private:
  // Samples a chunk of parts holds (12.8 s of ride): a long ride's track grows by chunks, never
  // by a copy of all of it, which would briefly hold it twice.
  static constexpr size_t kChunkSamples = 256;
  // The next sample's parts, in a new chunk when the last is full.
  PackedPart* append();
  std::vector<PartPose> bikes_;  // the bike, in the world, per sample
  // Samples × parts, each relative to the one it hangs from; `parts` is set before the first.
  std::vector<std::vector<PackedPart>> chunks_;
};

struct RunFile {
  static constexpr int kFormat = 1;
  // Frames a run may hold (some 19 hours at 60 frames a second): a reader refuses more.
  static constexpr uint32_t kMaxFrames = uint32_t(1) << 22;
  std::string level;  // scene name
  int bike = 0;       // garage bike
  std::string version = physics_version();
  float time = 0.0f;          // s of game time from the run's start to the finish
  uint32_t start_frame = 0;   // the run's start (hand-over or last restart)
  uint32_t finish_frame = 0;  // the frame the finish was handled on
  RunClock clock;
  std::vector<float> frame_dt;  // real seconds each frame was given, from frame 0
  std::vector<RunSample> samples;
  std::vector<RunEvent> events;
  std::vector<RunCheck> checks;
  PoseTrack poses;
};

// The file's bytes, and back. decode fills `why` when the bytes are not a whole run.
std::string encode_run(const RunFile& run);
bool decode_run(std::string_view bytes, RunFile& run, std::string& why);

// Written atomically; false with `error` filled.
bool save_run(const std::string& path, const RunFile& run, std::string& error);
enum class RunLoad { ok, missing, damaged };
// A damaged file is reported in `why` (file and reason); the caller decides whether to set it
// aside (the best runs are; a file named on the command line is not).
RunLoad load_run(const std::string& path, RunFile& run, std::string& why);

// Where the best run of a level and bike is kept: a folder beside the preference file
// ("prefs.json" keeps its runs in "prefs.runs/Level3_bike0.run").
std::string runs_folder();
std::string best_run_path(std::string_view level, int bike);
// The best run of this level and bike, or null when there is none; a damaged file is reported
// and set aside.
bool load_best_run(std::string_view level, int bike, RunFile& run);

// Copies a run file where the player can find it (the desktop's download folder, else the game's
// data folder) under a name that says what it holds; the copy's path, or "" with `error` filled.
std::string export_run(const std::string& path, const RunFile& run, std::string& error);

// Level names that can be part of a file name (letters, digits, '_' and '-').
bool plain_level_name(std::string_view level);

// Frame times of a window are kept to whole microseconds, so that the recorded value is the very
// float the game ran with and a replay gives it back bit for bit.
float whole_microseconds(float seconds);

}  // namespace game
