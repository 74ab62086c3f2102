/*
 * Turns a type's one list of fields into loading, dumping, cloning and reference remapping. Each
 * job is a visitor that is handed the listed fields in turn, and templates choose by field type at
 * compile time what to do. register_component binds these to a concrete T inside lambdas, so
 * callers need only Component references. On load, read_record walks the fields and read checks
 * and stores each value; handles wait in the LoadContext until resolve_pending. A bad value adds
 * an error with its place, and the load goes on.
 */
#pragma once
// The JSON side of reflection: reading, writing, copying and remapping fields.
// Include only from .cpp files that register component types or load files.
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/json_text.h"
#include "engine/core/reflect.h"
#include "engine/math/quaternion.h"

namespace engine {

// Where a value is being read, for error messages, and the references that
// wait for every object of the file to exist.
struct LoadContext {
  std::string file;
  std::string object_path;
  std::string component;
  // Used as a stack: whoever pushes a name or index pops it after the nested read, so where()
  // always ends at the value being read.
  std::vector<std::string> field_stack;
  // Not owned; while it is null, errors are dropped.
  std::vector<std::string>* errors = nullptr;
  std::vector<GameObject*> roots;  // the file's root objects, for reference paths

  std::string where() const;
  void error(const std::string& what);
  // Finds an object by a path whose first name is one of the file's roots.
  GameObject* find_path(const std::string& path) const;

  // A reference field waits for every object of the file to exist. Waits are kept by the
  // field's address: a field read again (a second override of the same component) first
  // forgets what it waited for, so that no wait outlives the field it fills.
  void defer(const void* slot, std::function<void(LoadContext&)> resolve);
  void forget(const void* slot);
  void resolve_pending();

 private:
  struct Pending {
    const void* slot;
    std::function<void(LoadContext&)> resolve;  // empty once forgotten
  };
  std::vector<Pending> pending_;
  // Holds indices, since pointers into pending_ would break when that vector grows.
  std::unordered_map<const void*, std::vector<size_t>> pending_by_slot_;
};

namespace reflect {

// Does nothing when called; it exists so that Record can ask whether a type's fields accepts a
// visitor.
struct FieldProbe {
  template <class T>
  void operator()(const char*, T&) {}
};

// A type counts as a record when t.fields(p) compiles on a non-const object. No base class or
// registration is needed, so nested settings qualify as well as components.
template <class T>
concept Record = requires(T& t, FieldProbe& p) {
  t.fields(p);
};

// These traits match the exact templates only. They are tested in if constexpr, so code for one
// kind of field is not instantiated for another.
template <class T>
struct is_handle : std::false_type {};
template <class T>
struct is_handle<Handle<T>> : std::true_type {};
template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
template <class T>
struct is_std_array : std::false_type {};
template <class T, size_t N>
struct is_std_array<std::array<T, N>> : std::true_type {};
template <class T>
struct is_shared : std::false_type {};
template <class T>
struct is_shared<std::shared_ptr<T>> : std::true_type {};

// Null when the value has no entry; write then falls back to the number.
template <class E>
const char* enum_name(E v) {
  for (const auto& [value, name] : EnumNames<E>::entries)
    if (value == v) return name;
  return nullptr;
}

// The type's name for error messages. A registered component gives its registered name; any other
// type gives typeid's name, whose form depends on the compiler.
template <class T>
std::string type_label() {
  if constexpr (std::is_same_v<T, GameObject>)
    return "GameObject";
  else if (const ComponentType* t = find_component_type(std::type_index(typeid(T))))
    return t->name;
  else
    return typeid(T).name();
}

template <class T>
void read(const nlohmann::json& j, T& v, LoadContext& ctx);
template <class T>
nlohmann::json write(const T& v);

// Accepts from min_n numbers up to the vector's length. Components past the end of a shorter array
// keep the value v had before the call.
template <class T>
void read_vec(const nlohmann::json& j, T& v, LoadContext& ctx, int min_n) {
  constexpr int n = T::length();
  if (!j.is_array() || int(j.size()) < min_n || int(j.size()) > n) {
    ctx.error("expected an array of " + std::to_string(min_n == n ? n : min_n) +
              (min_n == n ? "" : " to " + std::to_string(n)) + " numbers");
    return;
  }
  // Filled as a copy, so that a bad element midway, as in [1, "x", 3], leaves v wholly unchanged.
  T read_in = v;
  for (int i = 0; i < int(j.size()); ++i) {
    float x = 0.0f;
    if (!json_to_float(j[size_t(i)], x)) {
      ctx.error(j[size_t(i)].is_number() ? "number out of range" : "expected an array of numbers");
      return;
    }
    read_in[i] = x;
  }
  v = read_in;
}

// Drops the reference waits of every handle inside `v`, before `v` (or its elements) go.
template <class T>
void forget_pending(T& v, LoadContext& ctx);

struct ForgetVisitor {
  LoadContext& ctx;
  template <class T>
  void operator()(const char*, T& v) {
    forget_pending(v, ctx);
  }
};

// Waits are keyed by address, so this must run while the handles still sit where they were read.
// It goes down through containers and records; plain values match no branch and need nothing.
template <class T>
void forget_pending(T& v, LoadContext& ctx) {
  if constexpr (is_handle<T>::value) {
    ctx.forget(&v);
  } else if constexpr (is_vector<T>::value || is_std_array<T>::value) {
    for (auto& e : v) forget_pending(e, ctx);
  } else if constexpr (Record<T>) {
    ForgetVisitor f{ctx};
    v.fields(f);
  }
}

// A whole number of type T, range-checked before any conversion.
template <class T>
bool json_to_integral(const nlohmann::json& j, T& out) {
  // Unsigned numbers are compared in their own type, since those above the int64_t maximum would
  // not fit the path below. A negative number is not stored as unsigned, so it goes on to that
  // path and fails the x < 0 test.
  if constexpr (std::is_unsigned_v<T>) {
    if (j.is_number_unsigned()) {
      const auto u = j.get<nlohmann::json::number_unsigned_t>();
      if (u > std::numeric_limits<T>::max()) return false;
      out = T(u);
      return true;
    }
  }
  int64_t x = 0;
  if (!json_to_int64(j, x)) return false;
  if constexpr (std::is_unsigned_v<T>) {
    if (x < 0 || uint64_t(x) > std::numeric_limits<T>::max()) return false;
  } else {
    // For a 16-bit T, 40000 fits int64_t but fails here; a bare cast would store -25536.
    if (x < int64_t(std::numeric_limits<T>::min()) || x > int64_t(std::numeric_limits<T>::max()))
      return false;
  }
  out = T(x);
  return true;
}

// Looks up each listed field in the object. A field absent from j keeps its present value, which
// lets a partial override change only what it names. seen takes the name either way, for the check
// of unknown keys.
struct ReadVisitor {
  const nlohmann::json& j;
  LoadContext& ctx;
  std::vector<std::string> seen;
  template <class T>
  void operator()(const char* name, T& v) {
    seen.emplace_back(name);
    auto it = j.find(name);
    if (it == j.end()) return;
    ctx.field_stack.emplace_back(name);
    read(*it, v, ctx);
    ctx.field_stack.pop_back();
  }
};

// Reads the fields present in `j` into the record; keys that name no field are
// errors unless listed in `skip`.
template <class T>
void read_record(const nlohmann::json& j, T& rec, LoadContext& ctx,
                 std::initializer_list<const char*> skip = {}) {
  if (!j.is_object()) {
    ctx.error("expected an object");
    return;
  }
  ReadVisitor v{j, ctx, {}};
  // A component without a fields list also comes through here: seen stays empty, and each key
  // outside skip is then an error.
  if constexpr (Record<T>) rec.fields(v);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (std::find(v.seen.begin(), v.seen.end(), key) != v.seen.end()) continue;
    if (std::any_of(skip.begin(), skip.end(), [&](const char* s) { return key == s; })) continue;
    // Pushed only for the message, so that the error names the unknown key itself.
    ctx.field_stack.push_back(key);
    ctx.error("unknown field");
    ctx.field_stack.pop_back();
  }
}

template <class T>
void read(const nlohmann::json& j, T& v, LoadContext& ctx) {
  // The order of the branches matters: bool is also an integral type and float also a
  // floating-point one, so the narrow tests come before the wide ones. Otherwise a bool field
  // would be read as a number.
  if constexpr (std::is_same_v<T, bool>) {
    if (j.is_boolean())
      v = j.get<bool>();
    else
      ctx.error("expected true or false");
  } else if constexpr (std::is_enum_v<T>) {
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      for (const auto& [value, name] : EnumNames<T>::entries)
        if (s == name) {
          v = value;
          return;
        }
      std::string names;
      for (const auto& [value, name] : EnumNames<T>::entries)
        names += std::string(names.empty() ? "" : ", ") + name;
      ctx.error("'" + s + "' is not one of " + names);
    } else if (int64_t n = 0; json_to_int64(j, n)) {
      // By number only a value the enum names: a switch over it must meet no stranger.
      for (const auto& [value, name] : EnumNames<T>::entries)
        if (int64_t(value) == n) {
          v = value;
          return;
        }
      ctx.error(std::to_string(n) + " is not a value of this list");
    } else {
      ctx.error("expected a name");
    }
  } else if constexpr (std::is_integral_v<T>) {
    if (!json_to_integral(j, v))
      ctx.error(j.is_number() ? "expected a whole number in range" : "expected a whole number");
  } else if constexpr (std::is_same_v<T, float>) {
    if (!json_to_float(j, v))
      ctx.error(j.is_number() ? "number out of range" : "expected a number");
  } else if constexpr (std::is_floating_point_v<T>) {
    double d = 0.0;
    if (json_to_double(j, d))
      v = T(d);
    else
      ctx.error(j.is_number() ? "number out of range" : "expected a number");
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (j.is_string())
      v = j.get<std::string>();
    else
      ctx.error("expected a string");
  } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3>) {
    read_vec(j, v, ctx, T::length());
  } else if constexpr (std::is_same_v<T, Vec4>) {
    v.w = 1.0f;  // colours may leave out alpha
    // Three numbers leave w at the 1 just set: [0.2, 0.4, 0.6] gives (0.2, 0.4, 0.6, 1).
    read_vec(j, v, ctx, 3);
  } else if constexpr (std::is_same_v<T, Quat>) {
    Vec3 e{0.0f};
    read_vec(j, e, ctx, 3);
    v = euler(e);
  } else if constexpr (is_handle<T>::value) {
    using Target = std::remove_pointer_t<decltype(std::declval<T>().get())>;
    ctx.forget(&v);  // a later value replaces an earlier one still waiting
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
      v.reset();
      return;
    }
    if (!j.is_string()) {
      ctx.error("expected the path of an object");
      return;
    }
    const std::string path = j.get<std::string>();
    // The place is taken as text now, because the field stack will have moved on when the callback
    // runs.
    std::string where = ctx.where();
    // The callback holds v by reference, so the field must stay at its address until
    // resolve_pending runs or forget cancels the wait. If the object or component is not found, v
    // keeps the value it had.
    ctx.defer(&v, [&v, path, where](LoadContext& c) {
      GameObject* o = c.find_path(path);
      auto fail = [&](const std::string& what) {
        const std::string line = where + ": " + what;
        if (c.errors) c.errors->push_back(line);
      };
      if (!o) return fail("no object at '" + path + "'");
      if constexpr (std::is_same_v<Target, GameObject>) {
        v = Handle<GameObject>(o);
      } else if constexpr (std::is_same_v<Target, Transform>) {
        v = Handle<Transform>(&o->transform());
      } else {
        Target* t = o->get_component<Target>();
        if (!t) return fail("'" + path + "' has no " + type_label<Target>());
        v = Handle<Target>(t);
      }
    });
  } else if constexpr (is_shared<T>::value) {
    using A = typename T::element_type;
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_string()) {
      ctx.error("expected the name of an asset");
      return;
    }
    std::string why;
    // Assigned before it is tested, so a failed load leaves the field null and not on its earlier
    // asset.
    v = Assets::load<A>(j.get<std::string>(), &why);
    if (!v) ctx.error("asset '" + j.get<std::string>() + "' cannot be loaded: " + why);
  } else if constexpr (is_vector<T>::value) {
    if (!j.is_array()) {
      ctx.error("expected an array");
      return;
    }
    forget_pending(v, ctx);  // the old elements, and whatever waits to fill them, go now
    v.clear();
    // Sized in full before any element is read: a handle in an element registers its own address,
    // and growing the vector inside the loop would move it.
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.field_stack.push_back("[" + std::to_string(i) + "]");
      read(j[i], v[i], ctx);
      ctx.field_stack.pop_back();
    }
  } else if constexpr (is_std_array<T>::value) {
    if (!j.is_array() || j.size() > v.size()) {
      ctx.error("expected an array of at most " + std::to_string(v.size()) + " values");
      return;
    }
    // Places past the end of the JSON array are left alone: two values for an array of four set
    // the first two only. Elements are overwritten where they stand, so each handle read drops its
    // own earlier wait.
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.field_stack.push_back("[" + std::to_string(i) + "]");
      read(j[i], v[i], ctx);
      ctx.field_stack.pop_back();
    }
  } else if constexpr (Record<T>) {
    read_record(j, v, ctx);
  } else {
    // The condition depends on T so that it fails only when this branch is chosen; a plain false
    // could be refused for every type.
    static_assert(sizeof(T) == 0, "this field type cannot be reflected");
  }
}

struct WriteVisitor {
  nlohmann::json& out;
  template <class T>
  void operator()(const char* name, T& v) {
    out[name] = write(v);
  }
};

template <class T>
nlohmann::json write(const T& v) {
  if constexpr (std::is_enum_v<T>) {
    const char* n = enum_name(v);
    // A value without a name is written as its number. It shows in a dump, but read refuses
    // numbers the enum does not name, so it does not load back.
    return n ? nlohmann::json(n) : nlohmann::json(int(v));
  } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    return nlohmann::json(v);
  } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                       std::is_same_v<T, Vec4>) {
    nlohmann::json a = nlohmann::json::array();
    for (int i = 0; i < T::length(); ++i) a.push_back(v[i]);
    return a;
  } else if constexpr (std::is_same_v<T, Quat>) {
    return write(to_euler(v));
  } else if constexpr (is_handle<T>::value) {
    // An unset handle and one whose target is destroyed both become null. A component is written
    // as its owner's path, and read finds it again there by type.
    auto* t = v.get();
    if (!t) return nullptr;
    if constexpr (std::is_same_v<std::remove_pointer_t<decltype(t)>, GameObject>)
      return t->path();
    else
      return t->game_object().path();
  } else if constexpr (is_shared<T>::value) {
    return v ? nlohmann::json(v->asset_name()) : nlohmann::json(nullptr);
  } else if constexpr (is_vector<T>::value || is_std_array<T>::value) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& e : v) a.push_back(write(e));
    return a;
  } else if constexpr (Record<T>) {
    nlohmann::json o = nlohmann::json::object();
    WriteVisitor w{o};
    // fields is not const because it also serves reading. WriteVisitor only reads what it is
    // given, so the cast does not lead to a write.
    const_cast<T&>(v).fields(w);
    return o;
  } else {
    static_assert(sizeof(T) == 0, "this field type cannot be reflected");
  }
}

template <class T>
void remap(T& v, const RemapTable& map);

struct RemapVisitor {
  const RemapTable& map;
  template <class T>
  void operator()(const char*, T& v) {
    remap(v, map);
  }
};

// Moves handles from originals to their copies, also inside containers and records. A target
// outside the cloned hierarchy is not in the map, so the copy goes on sharing it with the source.
template <class T>
void remap(T& v, const RemapTable& map) {
  if constexpr (is_handle<T>::value) {
    using Target = std::remove_pointer_t<decltype(v.get())>;
    if (Target* t = v.get()) {
      auto it = map.find(static_cast<const Object*>(t));
      // The cast back to Target relies on the table pairing each original with a copy of the same
      // type.
      if (it != map.end()) v = Handle<Target>(static_cast<Target*>(it->second));
    }
  } else if constexpr (is_vector<T>::value || is_std_array<T>::value) {
    for (auto& e : v) remap(e, map);
  } else if constexpr (Record<T>) {
    RemapVisitor r{map};
    v.fields(r);
  }
}

// Copies a field of the source component at the same place in the copy.
struct CopyVisitor {
  const char* src;
  char* dst;
  template <class T>
  void operator()(const char*, T& field) {
    // fields runs on the copy alone, so the source field is found by distance: one that lies 24
    // bytes into dst is read 24 bytes into src. Both must be the same T, and a listed field must
    // lie inside the object, not behind a pointer.
    const auto offset = reinterpret_cast<char*>(&field) - dst;
    field = *reinterpret_cast<const T*>(src + offset);
  }
};

}  // namespace reflect

template <class T>
void register_component(std::string name) {
  ComponentType t;
  t.name = std::move(name);
  t.type = std::type_index(typeid(T));
  t.create = [] { return std::unique_ptr<Component>(new T()); };
  t.load = [](Component& c, const nlohmann::json& j, LoadContext& ctx) {
    // "type" and "enabled" belong to the component's entry and not to its fields, so they are
    // skipped here. The cast needs a component that really is a T, as create makes.
    reflect::read_record(j, static_cast<T&>(c), ctx, {"type", "enabled"});
  };
  t.dump = [](const Component& c, nlohmann::json& out) {
    if constexpr (reflect::Record<T>) {
      reflect::WriteVisitor w{out};
      const_cast<T&>(static_cast<const T&>(c)).fields(w);
    }
  };
  t.clone = [](const Component& src, Component& dst, const RemapTable& map) {
    if constexpr (reflect::Record<T>) {
      T& d = static_cast<T&>(dst);
      reflect::CopyVisitor copy{reinterpret_cast<const char*>(&static_cast<const T&>(src)),
                                reinterpret_cast<char*>(&d)};
      d.fields(copy);
      // Remapping must follow the copy: only then do dst's handles name the source's targets,
      // which are the keys of the map.
      reflect::RemapVisitor r{map};
      d.fields(r);
    }
  };
  register_component_type(std::move(t));
}

}  // namespace engine
