#pragma once
// Reflection of component fields. A component (or a nested settings record)
// lists its serialised fields once:
//
//   template <class F> void fields(F& f) { f("mass", mass); f("wheel", wheel); }
//
// and that one list serves scene loading, cloning and debug dumps. Field types:
// bool, int, float, double, std::string, enums with ENGINE_ENUM_NAMES, Vec2/3/4
// (colours are Vec4), Quat (written as Euler angles), std::vector and std::array
// of these, nested records with their own `fields`, Handle<T> to objects and
// components (by path within the file), and std::shared_ptr<T> to assets (by name).
//
// Registration goes in a .cpp that includes "engine/core/reflect_impl.h":
//   engine::register_component<SmoothFollow>("SmoothFollow");
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class Object;

// Names of an enum's values in scene files: ENGINE_ENUM_NAMES(ControlMode,
// {ControlMode::simple, "simple"}, {ControlMode::touch, "touch"})
template <class E>
struct EnumNames;
#define ENGINE_ENUM_NAMES(E, ...)                                         \
  template <>                                                             \
  struct engine::EnumNames<E> {                                           \
    static constexpr std::pair<E, const char*> entries[] = {__VA_ARGS__}; \
  }

struct LoadContext;
// Original → copy, for remapping references while cloning a hierarchy.
using RemapTable = std::unordered_map<const Object*, Object*>;

struct ComponentType {
  std::string name;
  std::type_index type{typeid(void)};
  std::function<std::unique_ptr<Component>()> create;
  std::function<void(Component&, const nlohmann::json&, LoadContext&)> load;
  std::function<void(const Component&, nlohmann::json&)> dump;
  // Copies the serialised fields of src into dst, then remaps dst's references.
  std::function<void(const Component& src, Component& dst, const RemapTable&)> clone;
};

void register_component_type(ComponentType type);
const ComponentType* find_component_type(std::string_view name);
const ComponentType* find_component_type(std::type_index type);
std::vector<std::string> registered_component_names();

// Every registered field of a component as JSON (for reports and debugging).
void dump_component(const Component& c, nlohmann::json& out);

}  // namespace engine
