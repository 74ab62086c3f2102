/*
 * Keeps two process-wide maps: loaders by asset type, and finished assets by type and name. A load
 * tries the cache first, then the type's loader, and stores only a success, so a failed name is
 * tried again at the next request.
 */
#include "engine/core/asset.h"

#include <map>

#include "engine/core/log.h"

namespace engine {

namespace {
// Built on first use, so registering a loader during static initialisation finds the map ready.
std::map<std::type_index, Assets::Loader>& loaders() {
  static std::map<std::type_index, Assets::Loader> l;
  return l;
}
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>>& cache() {
  static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> c;
  return c;
}
}  // namespace

void Assets::register_loader_impl(std::type_index type, Loader loader) {
  loaders()[type] = std::move(loader);
}

std::shared_ptr<Asset> Assets::load_impl(std::type_index type, const std::string& name,
                                         std::string* error) {
  auto key = std::make_pair(type, name);
  if (auto it = cache().find(key); it != cache().end()) return it->second;
  auto l = loaders().find(type);
  if (l == loaders().end()) {
    if (error) *error = "no loader for this kind of asset";
    return nullptr;
  }
  std::string why;
  std::shared_ptr<Asset> a = l->second(name, why);
  if (!a) {
    if (error) *error = why.empty() ? "not found" : why;
    return nullptr;
  }
  a->set_asset_name(name);
  cache()[key] = a;
  return a;
}

void Assets::add_impl(std::type_index type, const std::string& name, std::shared_ptr<Asset> a) {
  // Replaces an entry of the same type and name; whoever holds the old asset keeps it alive.
  cache()[std::make_pair(type, name)] = std::move(a);
}

// Loaders stay registered, so later loads make their assets anew.
void Assets::clear_cache() { cache().clear(); }

bool Assets::is_safe_path(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
    return false;
  size_t begin = 0;
  while (begin <= path.size()) {
    size_t end = path.find('/', begin);
    if (end == std::string_view::npos) end = path.size();
    // Only a whole part counts: "a/../b" is refused, while "a..b" passes.
    if (path.substr(begin, end - begin) == "..") return false;
    begin = end + 1;
  }
  return true;
}

}  // namespace engine
