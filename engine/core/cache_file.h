#pragma once
// Files a run makes once and later runs read back instead of making again
// (synthesised clips, generated pictures). They live in the user's cache
// folder ($XDG_CACHE_HOME/stuntbike/<kind>, else ~/.cache/stuntbike/<kind>)
// and carry a header with their kind, a few numbers of their own and a hash
// of their whole contents: a damaged, cut or foreign file is never used (the
// caller makes the thing again and stores it afresh). Callers name their files
// after a hash of the code that makes the contents and of this layout's code,
// so a changed game never reads an older game's files.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The folder for one kind of file, or empty when no cache folder can be named
// (no HOME).
std::string cache_dir(std::string_view kind);

// The numbers a file keeps beside its contents (sizes, rates, flags).
struct CacheFields {
  uint32_t values[4] = {0, 0, 0, 0};
  bool operator==(const CacheFields&) const = default;
};

namespace detail {
// `storage` is asked for room for the contents once their size is known and
// found sane (at most `max_bytes`, a whole number of `unit`s).
bool read_cache_file(const std::string& path, std::string_view magic, CacheFields& fields,
                     uint64_t max_bytes, size_t unit,
                     const std::function<void*(uint64_t bytes)>& storage);
}  // namespace detail

// Reads a file of the kind `magic` (up to 8 characters): true with its fields
// and contents when it is whole, false when it is absent or damaged.
template <class T>
bool read_cache_file(const std::string& path, std::string_view magic, CacheFields& fields,
                     std::vector<T>& contents, uint64_t max_items) {
  return detail::read_cache_file(path, magic, fields, max_items * sizeof(T), sizeof(T),
                                 [&](uint64_t bytes) -> void* {
                                   contents.resize(size_t(bytes / sizeof(T)));
                                   return contents.data();
                                 });
}

// Stores a file; written beside and renamed into place, so a reader never sees
// half a file. A failure only costs a later run the making.
void write_cache_file(const std::string& path, std::string_view magic, const CacheFields& fields,
                      const void* contents, size_t bytes);

}  // namespace engine
