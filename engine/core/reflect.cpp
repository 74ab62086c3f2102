/*
 * Holds the table of component types, found by name or by C++ type, and the part of loading that
 * tracks where a value is read and fills references late. Reading defers each reference as a
 * callback, and resolve_pending runs them. The roots must be filled in by then, since find_path
 * starts from them.
 */
#include "engine/core/reflect.h"

#include <map>

#include "engine/core/reflect_impl.h"

namespace engine {

namespace {
struct Registry {
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> by_name;
  std::map<std::type_index, ComponentType*> by_type;
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

void register_component_type(ComponentType type) {
  Registry& r = registry();
  auto owned = std::make_unique<ComponentType>(std::move(type));
  ComponentType* raw = owned.get();
  // by_name owns the type and by_type only points at it; raw is taken beforehand because the move
  // below empties owned.
  r.by_type[raw->type] = raw;
  r.by_name[raw->name] = std::move(owned);
}

const ComponentType* find_component_type(std::string_view name) {
  const Registry& r = registry();
  auto it = r.by_name.find(name);
  return it == r.by_name.end() ? nullptr : it->second.get();
}

const ComponentType* find_component_type(std::type_index type) {
  const Registry& r = registry();
  auto it = r.by_type.find(type);
  return it == r.by_type.end() ? nullptr : it->second;
}

std::vector<std::string> registered_component_names() {
  std::vector<std::string> out;
  for (const auto& [name, t] : registry().by_name) out.push_back(name);
  return out;
}

void dump_component(const Component& c, nlohmann::json& out) {
  if (const ComponentType* t = find_component_type(std::type_index(typeid(c)))) t->dump(c, out);
}

// ---------------------------------------------------------------- LoadContext

std::string LoadContext::where() const {
  std::string s = file;
  if (!object_path.empty()) s += ": object '" + object_path + "'";
  if (!component.empty()) s += ", component '" + component + "'";
  if (!field_stack.empty()) {
    std::string f;
    // Index parts join without a dot: "wheels", "[2]", "radius" gives wheels[2].radius.
    for (const auto& part : field_stack) f += (f.empty() || part[0] == '[') ? part : "." + part;
    s += ", field '" + f + "'";
  }
  return s;
}

void LoadContext::error(const std::string& what) {
  if (errors) errors->push_back(where() + ": " + what);
}

GameObject* LoadContext::find_path(const std::string& path) const {
  // For "Car/Body/Wheel" head is "Car" and "Body/Wheel" is searched below that root. Roots of the
  // same name are tried in turn until one has the rest.
  const size_t slash = path.find('/');
  const std::string head = path.substr(0, slash);
  for (GameObject* root : roots) {
    if (root->name() != head) continue;
    if (slash == std::string::npos) return root;
    if (Transform* t = root->transform().find(std::string_view(path).substr(slash + 1)))
      return &t->game_object();
  }
  return nullptr;
}

void LoadContext::defer(const void* slot, std::function<void(LoadContext&)> resolve) {
  pending_by_slot_[slot].push_back(pending_.size());
  pending_.push_back({slot, std::move(resolve)});
}

void LoadContext::forget(const void* slot) {
  auto it = pending_by_slot_.find(slot);
  if (it == pending_by_slot_.end()) return;
  // Emptied and not erased: the map stores indices into pending_, which an erase would shift.
  for (size_t i : it->second) pending_[i].resolve = nullptr;
  pending_by_slot_.erase(it);
}

void LoadContext::resolve_pending() {
  // Moved out first, so a callback that defers again does not grow the vector being walked; its
  // wait stays for the next call.
  auto list = std::move(pending_);
  pending_.clear();
  pending_by_slot_.clear();
  for (auto& p : list)
    if (p.resolve) p.resolve(*this);
}

}  // namespace engine
