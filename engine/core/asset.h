#pragma once
// Assets (clips, meshes, pictures) are shared, immutable once loaded, and named
// by the path or name a scene file gives. Each asset type registers a loader;
// loads are cached per type and name.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& asset_name() const { return asset_name_; }
  void set_asset_name(std::string name) { asset_name_ = std::move(name); }

 private:
  std::string asset_name_;
};

struct Assets {
  // A loader returns null and fills `error` when it cannot make the asset.
  using Loader = std::function<std::shared_ptr<Asset>(const std::string& name, std::string& error)>;

  template <class T>
  static void register_loader(
      std::function<std::shared_ptr<T>(const std::string&, std::string&)> f) {
    register_loader_impl(
        typeid(T),
        [f](const std::string& n, std::string& e) -> std::shared_ptr<Asset> { return f(n, e); });
  }
  template <class T>
  static std::shared_ptr<T> load(const std::string& name, std::string* error = nullptr) {
    return std::static_pointer_cast<T>(load_impl(typeid(T), name, error));
  }
  // Puts a made asset into the cache under its name (synthesised clips, generated meshes).
  template <class T>
  static void add(const std::string& name, std::shared_ptr<T> asset) {
    asset->set_asset_name(name);
    add_impl(typeid(T), name, std::move(asset));
  }
  static void clear_cache();

  // Every path that comes from data (a scene's prefab, a picture, a sound file, a resource)
  // must pass this before it is opened: relative, with no ".." part, no backslash and no NUL,
  // so that it stays inside the assets folder whatever the file says.
  static bool is_safe_path(std::string_view path);

 private:
  static void register_loader_impl(std::type_index type, Loader loader);
  static std::shared_ptr<Asset> load_impl(std::type_index type, const std::string& name,
                                          std::string* error);
  static void add_impl(std::type_index type, const std::string& name, std::shared_ptr<Asset> a);
};

}  // namespace engine
