#pragma once
// The key-value preference store: ints, floats and strings by key, kept in one
// JSON file ($XDG_DATA_HOME/stuntbike/prefs.json, or the path the runtime is
// given). Changed keys are written at the end of the frame they changed in, at
// most a few times a second, and at exit; every write replaces the file
// atomically (a temporary of its own, sync, rename), so a crash leaves the old
// or the new file, never a broken one. A damaged file is moved aside, reported
// once, and the store starts empty; a single bad value is reported and left
// out. Only a regular file is ever read, set aside or replaced: a folder given
// as the file is left alone and the store keeps its values for the run only.
// A write that would put the very text the file already holds back in its
// place is left out (a start-up sets the language to what it was, and two
// syncs of the disk would stall the first frame for nothing).
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/system.h"

namespace engine {

class PreferenceStore : public System {
 public:
  PreferenceStore();  // the current runtime's path
  explicit PreferenceStore(std::string path);
  ~PreferenceStore() override;  // flushes

  // The store of the current runtime, made on first use.
  static PreferenceStore& get();

  bool has_key(std::string_view key) const;
  // A key holding another kind of value reads as the fallback.
  int get_int(std::string_view key, int fallback = 0) const;
  float get_float(std::string_view key, float fallback = 0.0f) const;
  std::string get_string(std::string_view key, std::string_view fallback = {}) const;
  // A value the file could not give back as it was set (a float that is not
  // finite, text or a key that is not UTF-8) is refused here, logged, and the
  // key keeps its old value: false.
  bool set_int(std::string_view key, int value);
  bool set_float(std::string_view key, float value);
  bool set_string(std::string_view key, std::string_view value);
  void delete_key(std::string_view key);
  void delete_all();
  // Writes the file now; false (and a logged error) when it cannot be written.
  bool flush();
  // Whether changes wait to be written.
  bool dirty() const { return dirty_; }
  // The end of a frame: changed keys are written unless a write happened
  // less than kMinTimeBetweenWrites ago (then on a later frame).
  void end_frame() override;
  static constexpr std::chrono::milliseconds kMinTimeBetweenWrites{250};

  // Every key and value as a JSON object's text (for reports and debugging).
  std::string dump_json() const;
  const std::string& path() const { return path_; }
  size_t size() const { return values_.size(); }

  // Where a test may stop a write half-way to stand for a crash.
  enum class FaultPoint { none, after_partial_temp, before_rename };
  void inject_fault_for_tests(FaultPoint p) { fault_ = p; }

  // The default folder for the game's files: $XDG_DATA_HOME/stuntbike, or ~/.local/share/stuntbike.
  static std::string default_data_dir();

 private:
  void load();
  void load_value(const std::string& key, const nlohmann::json& v);
  bool refuse(std::string_view key, const std::string& why);
  // Which file is at the path, and as it was when last seen: a file replaced or
  // touched since (another game, the player) is never taken for ours.
  struct FileStamp {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modified_ns = 0;
    bool operator==(const FileStamp&) const = default;
  };
  static bool stamp_of(const std::string& path, FileStamp& stamp);
  void saw_on_disk(const std::string& text);
  using Value = std::variant<int, float, std::string>;
  std::string path_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  bool usable_ = true;  // false: the path is not a regular file; nothing is read or written
  bool wrote_once_ = false;
  bool disk_known_ = false;  // disk_text_ is what the file at path_ holds, stamped disk_stamp_
  std::string disk_text_;
  FileStamp disk_stamp_;
  std::chrono::steady_clock::time_point last_write_{};
  FaultPoint fault_ = FaultPoint::none;
};

// Replaces `path` with `content` atomically; false with `error` filled on failure.
bool write_file_atomically(const std::string& path, const std::string& content, std::string& error);
// Moves a damaged file aside (path + ".damaged-<n>") and returns where it went.
std::string set_file_aside(const std::string& path);

}  // namespace engine
