/*
 * Keeps typed values in a map and mirrors them to a JSON file. Construction loads the file;
 * setters change the map and mark it dirty; the end of a frame, an explicit flush or the
 * destructor turns the map into text and replaces the file. After a load or a write the store
 * remembers the file's text and stamp, which lets a later flush skip work when neither has
 * changed. A path that cannot be used switches off writing but leaves the map working.
 */
#include "engine/platform/preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace fs = std::filesystem;

// An empty variable counts as unset. With neither variable set, the folder is relative to the
// working directory.
std::string PreferenceStore::default_data_dir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/stuntbike";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::string(h) + "/.local/share/stuntbike";
  return "stuntbike-data";
}

namespace {
// A path in the runtime's options wins over the default folder.
std::string runtime_prefs_path() {
  Runtime* rt = Runtime::current_or_null();
  if (rt && !rt->options().prefs_path.empty()) return rt->options().prefs_path;
  return PreferenceStore::default_data_dir() + "/prefs.json";
}

// A single write may take fewer bytes than asked, so the loop advances by what was accepted; a
// call interrupted by a signal is simply repeated.
bool write_all(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= size_t(w);
  }
  return true;
}
}  // namespace

// The status follows symbolic links, so a link to a regular file passes. A missing file passes
// too, since there is nothing to protect; a path whose status cannot be read is refused.
bool is_replaceable_file(const std::string& path, std::string& error) {
  std::error_code ec;
  const fs::file_type type = fs::status(path, ec).type();
  if (type == fs::file_type::not_found || type == fs::file_type::regular) return true;
  error = path + " is not a regular file";
  return false;
}

bool write_file_atomically(const std::string& path, const std::string& content,
                           std::string& error) {
  if (!is_replaceable_file(path, error)) return false;
  std::error_code ec;
  const fs::path target(path);
  // A failure here is not reported on its own: creating the temporary file below then fails and
  // gives the reason.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // A name of its own for every write: two games sharing one file must never write into
  // each other's temporary, or one of them renames a half-written file into place.
  std::string temp = path + ".tmp-XXXXXX";
  // The temporary sits in the target's folder because a rename cannot cross file systems. The call
  // replaces the X's inside temp, so temp holds the real name from here on. The file starts out
  // readable by its owner alone, and the next step widens that.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "cannot create a temporary file beside " + path + ": " + std::strerror(errno);
    return false;
  }
  ::fchmod(fd, 0644);
  const bool wrote = write_all(fd, content.data(), content.size());
  // The sync must come before the rename, or a power cut could leave the new name on a file whose
  // contents never reached the disk.
  const bool synced = wrote && ::fsync(fd) == 0;
  // Saved at once, because close and unlink may overwrite errno before the message is built.
  const int write_errno = errno;
  ::close(fd);
  if (!synced) {
    error = "cannot write " + temp + ": " + std::strerror(write_errno);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  // Sync the folder so the rename itself survives a power cut.
  const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  // The new file is already in place, so a folder that cannot be opened or synced does not turn
  // the result into a failure.
  if (int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

// Returns an empty string when nothing was moved. Links are not followed here, so a symbolic link
// is left in place. The first free number from 1 to 999 is taken: with ".damaged-1" present, the
// file becomes ".damaged-2". A failed rename ends the search.
std::string set_file_aside(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(path, ec))) return {};  // never a folder
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = path + ".damaged-" + std::to_string(n);
    if (fs::exists(fs::symlink_status(aside, ec))) continue;
    fs::rename(path, aside, ec);
    return ec ? std::string() : aside;
  }
  return {};
}

PreferenceStore::PreferenceStore() : PreferenceStore(runtime_prefs_path()) {}

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) { load(); }

PreferenceStore::~PreferenceStore() {
  if (dirty_ && usable_) flush();
}

PreferenceStore& PreferenceStore::get() { return Runtime::current().system<PreferenceStore>(); }

void PreferenceStore::load() {
  std::string text, error;
  bool missing = false;
  if (!read_regular_file(path_, text, error, &missing)) {
    if (missing) return;  // first launch
    // A folder or a device given as the file: leave it exactly as it is.
    usable_ = false;
    log::error("Preference file " + path_ + " cannot be used (" + error.substr(path_.size() + 2) +
               "); preferences are kept for this run only");
    return;
  }
  nlohmann::json j;
  std::string problem;
  if (!parse_json_text(text, path_, j, error, {false, 16}))
    problem = error;
  else if (!j.is_object())
    problem = path_ + ": the file does not hold a JSON object";
  if (problem.empty()) {
    // Values go straight into the map without marking the store dirty, so loading alone causes no
    // write at the end of the frame.
    for (auto it = j.begin(); it != j.end(); ++it) load_value(it.key(), *it);
    // Only a file that is exactly what this store would write counts as written: one with
    // keys left out, or laid out by hand, is written anew on the next flush as before.
    if (text == dump_json()) saw_on_disk(text);
    return;
  }
  // The store stays usable, so the next change writes a fresh file at the original path.
  const std::string aside = set_file_aside(path_);
  log::warning("Preference file " + path_ + " is damaged (" + problem + "); " +
               (aside.empty() ? "it could not be moved aside" : "kept as " + aside) +
               ", starting with empty preferences");
}

// One key of the file. A value the store cannot hold is reported and left out; the other
// keys still load, so one bad value never costs the player the rest.
void PreferenceStore::load_value(const std::string& key, const nlohmann::json& v) {
  // The kind follows how the number is written: 3 loads as an int and 3.0 as a float. Nothing is
  // converted between the two, and get_float on a key loaded as 3 gives its fallback.
  int i = 0;
  float f = 0.0f;
  if (v.is_number_integer() && json_to_int(v, i))
    values_[key] = i;
  else if (v.is_number_float() && json_to_float(v, f))
    values_[key] = f;
  else if (v.is_string())
    values_[key] = v.get<std::string>();
  else
    log::warning("Preference file " + path_ + ": key '" + key + "' holds " +
                 (v.is_number() ? "a number out of range" : "neither a number nor a string") +
                 "; the key is left out");
}

// False for a missing file or one that is not regular; the stamp is then left as it was.
bool PreferenceStore::stamp_of(const std::string& path, FileStamp& stamp) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp.device = uint64_t(st.st_dev);
  stamp.inode = uint64_t(st.st_ino);
  stamp.size = uint64_t(st.st_size);
  // Seconds and nanoseconds are joined in one number: 2 s and 5 ns give 2000000005.
  stamp.modified_ns = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

void PreferenceStore::saw_on_disk(const std::string& text) {
  // Without a stamp the text is dropped as well, so the next flush cannot skip its write.
  disk_known_ = stamp_of(path_, disk_stamp_);
  disk_text_ = disk_known_ ? text : std::string();
}

bool PreferenceStore::has_key(std::string_view key) const {
  return values_.find(key) != values_.end();
}

int PreferenceStore::get_int(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return fallback;
}

float PreferenceStore::get_float(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return fallback;
}

std::string PreferenceStore::get_string(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(fallback);
}

bool PreferenceStore::refuse(std::string_view key, const std::string& why) {
  log::error("Preference '" + std::string(is_valid_utf8(key) ? key : "(not UTF-8)") +
             "' not set: " + why);
  return false;
}

bool PreferenceStore::set_int(std::string_view key, int value) {
  // Checks come before the map is touched, which is what keeps the old value on a refusal. A
  // successful set may also change the kind of value a key holds.
  if (!is_valid_utf8(key)) return refuse(key, "the key is not UTF-8 text");
  values_[std::string(key)] = value;
  // Set even when the value is the same as before; flush compares the whole text and drops a
  // needless write.
  dirty_ = true;
  return true;
}
bool PreferenceStore::set_float(std::string_view key, float value) {
  if (!is_valid_utf8(key)) return refuse(key, "the key is not UTF-8 text");
  // The file is JSON, which has no infinity and no NaN: they would come back as nothing.
  if (!std::isfinite(value)) return refuse(key, "the value is not a finite number");
  values_[std::string(key)] = value;
  dirty_ = true;
  return true;
}
bool PreferenceStore::set_string(std::string_view key, std::string_view value) {
  if (!is_valid_utf8(key)) return refuse(key, "the key is not UTF-8 text");
  if (!is_valid_utf8(value)) return refuse(key, "the value is not UTF-8 text");
  values_[std::string(key)] = std::string(value);
  dirty_ = true;
  return true;
}
void PreferenceStore::delete_key(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    dirty_ = true;
  }
}
void PreferenceStore::delete_all() {
  values_.clear();
  dirty_ = true;
}

std::string PreferenceStore::dump_json() const {
  // Starting from an object makes an empty store give "{}" rather than "null". Keys come out
  // sorted, so equal contents give equal text, which the comparisons in load and flush depend on.
  nlohmann::json j = nlohmann::json::object();
  for (const auto& entry : values_) {
    const std::string& key = entry.first;
    // A float is widened to double on the way: 0.1f is written as 0.10000000149011612, which
    // narrows back to the same float.
    std::visit([&j, &key](const auto& x) { j[key] = x; }, entry.second);
  }
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void PreferenceStore::end_frame() {
  if (!dirty_ || !usable_) return;
  const auto now = std::chrono::steady_clock::now();
  // After a write at 0 ms, a change at 100 ms waits for the first frame at 250 ms or later. The
  // flag is needed because last_write_ means nothing before the first write.
  if (wrote_once_ && now - last_write_ < kMinTimeBetweenWrites) return;
  flush();
}

bool PreferenceStore::flush() {
  if (!usable_) return false;
  const std::string content = dump_json();
  if (fault_ != FaultPoint::none) {
    // Stand-in for a crash while the temporary file is written, or just before it is renamed.
    const bool half = fault_ == FaultPoint::after_partial_temp;
    std::ofstream(path_ + ".tmp-crashed", std::ios::binary)
        << (half ? content.substr(0, content.size() / 2) : content);
    // Ends the process without running destructors, so the store's own final flush cannot repair
    // the simulated crash.
    std::_Exit(3);
  }
  FileStamp now;
  // Both tests matter: equal text shows there is nothing new to save, and an equal stamp shows
  // that the file was not replaced or touched by someone else since.
  if (disk_known_ && content == disk_text_ && stamp_of(path_, now) && now == disk_stamp_) {
    dirty_ = false;  // the file already holds every value
    return true;
  }
  std::string error;
  // Noted before the attempt, so failing writes are also spaced out. The store stays dirty after a
  // failure and a later frame tries again.
  last_write_ = std::chrono::steady_clock::now();
  wrote_once_ = true;
  if (!write_file_atomically(path_, content, error)) {
    log::error("Preferences not saved: " + error);
    return false;
  }
  // Taken after the rename, which put a different inode at the path.
  saw_on_disk(content);
  dirty_ = false;
  return true;
}

}  // namespace engine
