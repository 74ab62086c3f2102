#include "engine/platform/preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace fs = std::filesystem;

std::string PreferenceStore::default_data_dir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/stuntbike";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::string(h) + "/.local/share/stuntbike";
  return "stuntbike-data";
}

namespace {
std::string runtime_prefs_path() {
  Runtime* rt = Runtime::current_or_null();
  if (rt && !rt->options().prefs_path.empty()) return rt->options().prefs_path;
  return PreferenceStore::default_data_dir() + "/prefs.json";
}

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

bool write_file_atomically(const std::string& path, const std::string& content,
                           std::string& error) {
  std::error_code ec;
  const fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  const bool wrote = write_all(fd, content.data(), content.size());
  const bool synced = wrote && ::fsync(fd) == 0;
  ::close(fd);
  if (!synced) {
    error = "cannot write " + temp + ": " + std::strerror(errno);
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
  if (int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

std::string set_file_aside(const std::string& path) {
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = path + ".damaged-" + std::to_string(n);
    std::error_code ec;
    if (fs::exists(aside, ec)) continue;
    fs::rename(path, aside, ec);
    return ec ? std::string() : aside;
  }
  return {};
}

PreferenceStore::PreferenceStore() : PreferenceStore(runtime_prefs_path()) {}

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) { load(); }

PreferenceStore::~PreferenceStore() {
  if (dirty_) flush();
}

PreferenceStore& PreferenceStore::get() { return Runtime::current().system<PreferenceStore>(); }

void PreferenceStore::load() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;  // first launch
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  std::string problem;
  try {
    const nlohmann::json j = nlohmann::json::parse(text.str());
    if (!j.is_object()) throw std::runtime_error("the file does not hold a JSON object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it->is_number_integer())
        values_[it.key()] = it->get<int>();
      else if (it->is_number())
        values_[it.key()] = it->get<float>();
      else if (it->is_string())
        values_[it.key()] = it->get<std::string>();
      else
        throw std::runtime_error("key '" + it.key() + "' holds neither a number nor a string");
    }
    return;
  } catch (const std::exception& e) {
    problem = e.what();
  }
  values_.clear();
  const std::string aside = set_file_aside(path_);
  log::warning("Preference file " + path_ + " is damaged (" + problem + "); " +
               (aside.empty() ? "it could not be moved aside" : "kept as " + aside) +
               ", starting with empty preferences");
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

void PreferenceStore::set_int(std::string_view key, int value) {
  values_[std::string(key)] = value;
  dirty_ = true;
}
void PreferenceStore::set_float(std::string_view key, float value) {
  values_[std::string(key)] = value;
  dirty_ = true;
}
void PreferenceStore::set_string(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
  dirty_ = true;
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
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : values_) std::visit([&](const auto& x) { j[k] = x; }, v);
  return j.dump(2) + "\n";
}

bool PreferenceStore::flush() {
  const std::string content = dump_json();
  if (fault_ == FaultPoint::after_partial_temp) {
    // Stand-in for a crash while the temporary file is half written.
    std::ofstream(path_ + ".tmp", std::ios::binary) << content.substr(0, content.size() / 2);
    std::_Exit(3);
  }
  if (fault_ == FaultPoint::before_rename) {
    std::string error;
    std::ofstream(path_ + ".tmp", std::ios::binary) << content;
    std::_Exit(3);
  }
  std::string error;
  if (!write_file_atomically(path_, content, error)) {
    log::error("Preferences not saved: " + error);
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace engine
