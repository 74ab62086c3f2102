/*
 * Turns JSON text into live objects of the current world and collects problems as messages while
 * the rest still loads. Scene text passes through load_document, while instantiate_prefab wraps
 * its name in a one-key JSON object for the same Builder. The order of stages matters: objects are
 * built under inactive roots, reference paths are resolved, and then the roots are switched on. A
 * prefab file recurses through the Builder with a LoadContext of its own, but the error list,
 * object counters and cache of parsed files are shared by the whole load. dump_object goes the
 * other way, from object to JSON.
 */
#include "engine/core/scene_loader.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/asset.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/reflect_impl.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"

namespace engine {

namespace {

using nlohmann::json;

// A prefab that names itself, however indirectly, would never finish.
constexpr int kMaxPrefabDepth = 16;
// Generations of children below a file's root, counted through prefab instances. The
// loader, the activity walk and destruction all recurse over the hierarchy.
constexpr int kMaxObjectDepth = 128;
// Objects one prefab instance, and one whole load, may make. A prefab that instances itself
// several times grows as a power of the count before the depth cap stops it; these stop it
// at once, the first one leaving the rest of the file its room. Our bikes have about a
// hundred objects and our largest course a few thousand.
constexpr int kMaxObjectsPerInstance = 10000;
constexpr int kMaxObjectsPerLoad = 100000;

// A default one counts as failed, so a prefab file that could not be opened can be stored in the
// cache like one with a syntax error.
struct Parsed {
  bool ok = false;
  json doc;
};

// Adds one message to `errors` on failure and none on success; callers test ok before they touch
// doc.
Parsed parse(const std::string& text, const std::string& label, std::vector<std::string>& errors) {
  Parsed p;
  std::string error;
  p.ok = parse_json_text(text, label, p.doc, error);
  if (!p.ok) errors.push_back(error);
  return p;
}

// The file of a prefab named in data: assets/prefabs/<name>.json, or assets/<name> for a
// name ending in .json. Empty when the name would leave the assets folder.
std::string prefab_path(const std::string& name) {
  if (!Assets::is_safe_path(name)) return {};
  const std::string& assets = Runtime::current().assets_dir();
  // "bike" becomes assets/prefabs/bike.json and "levels/a.json" becomes assets/levels/a.json. The
  // size test sends a bare ".json" to the prefabs branch, since it has no name before its ending.
  if (name.size() > 5 && name.ends_with(".json")) return assets + "/" + name;
  return assets + "/prefabs/" + name + ".json";
}

// A string key of an object; absent gives the fallback, another kind is an error.
std::string read_string_key(const json& j, const char* key, const std::string& fallback,
                            LoadContext& ctx) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (it->is_string()) return it->get<std::string>();
  // The key is on the stack just while the error is made, so that the message can name the field.
  // Each push needs its pop, because the same context goes on to serve the next keys.
  ctx.field_stack.push_back(key);
  ctx.error("expected a string");
  ctx.field_stack.pop_back();
  return fallback;
}

// "AudioSource[1]" → ("AudioSource", 1); false for a key that names no component type.
bool split_component_key(const std::string& key, std::string& type, size_t& index) {
  index = 0;
  type = key;
  const size_t b = key.find('[');
  if (b != std::string::npos) {
    // In "AudioSource[1]" the bracket is at 11 and the size is 14, so one character is cut out
    // from position 12. "Type[]" fails here because 4 + 2 reaches its size of 6.
    if (key.back() != ']' || b + 2 >= key.size()) return false;
    const std::string digits = key.substr(b + 1, key.size() - b - 2);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Six digits at most keep std::stoul in range, and the size test above leaves at least one, so
    // the conversion cannot throw. "A[1][2]" is refused here, as "1][2" is not all digits.
    if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), digit)) return false;
    index = size_t(std::stoul(digits));
    type = key.substr(0, b);
  }
  // A key without brackets arrives with index 0, the first component of that type; "[1]" alone is
  // refused for its empty type.
  return !type.empty();
}

// One Builder serves one load: its counters, cache and sets of reported problems are never reset
// in between, apart from the per-instance pair. It keeps references to the world and the error
// list, so both must outlive it.
class Builder {
 public:
  Builder(World& w, std::vector<std::string>& errors) : world_(w), errors_(errors) {}

  // Builds one object (or prefab instance) of a file. Roots of a file are built
  // inactive so that nothing wakes before every reference is resolved; their
  // intended flag is returned in `intended_active`.
  GameObject* build(const json& j, Transform* parent, LoadContext& ctx, bool file_root,
                    bool& intended_active, int depth) {
    if (!j.is_object()) {
      ctx.error("an object must be a JSON object");
      return nullptr;
    }
    // Checked before anything is created, so a refused object leaves nothing half built. An
    // instance passes here twice, once for itself and once for its prefab's root, but made_ grows
    // just for the real object.
    if (!room_for_object(parent, ctx)) return nullptr;
    if (j.contains("prefab"))
      return build_instance(j, parent, ctx, file_root, intended_active, depth);
    const std::string name = read_string_key(j, "name", "GameObject", ctx);
    const std::string outer_path = ctx.object_path;
    // Paths grow on the way down, "Bike" and then "Bike/Wheels", and the outer path is put back
    // before returning so that the next sibling's errors do not carry this name.
    ctx.object_path = outer_path.empty() ? name : outer_path + "/" + name;
    const bool active = read_active(j, ctx, true);
    // Objects below a root take their own flag at once, since the inactive root above keeps them
    // asleep.
    GameObject* o = world_.create_object(name, parent, file_root ? false : active);
    ++made_;
    intended_active = active;
    // The listed keys are dealt with in this method, so they are skipped there. "overrides" is not
    // among them and is therefore reported as unknown on an object that is no prefab instance.
    apply_object_keys(j, *o, ctx, {"name", "active", "components", "children"});
    if (auto c = j.find("components"); c != j.end()) add_components(*c, *o, ctx);
    if (auto c = j.find("children"); c != j.end()) add_children(*c, *o, ctx, depth);
    ctx.object_path = outer_path;
    return o;
  }

  // Keyed by file path, so "bike" and "prefabs/bike.json" share an entry. Building from an entry
  // can add others while its document is still being read; that works because std::map never moves
  // its elements on insertion.
  std::map<std::string, Parsed> prefab_cache;

 private:
  // The caps on count (each reported once) and depth (reported where it is passed).
  bool room_for_object(Transform* parent, LoadContext& ctx) {
    if (made_ >= kMaxObjectsPerLoad) {
      if (!count_reported_)
        ctx.error("more than " + std::to_string(kMaxObjectsPerLoad) +
                  " objects in one load (does a prefab instance itself?); the rest is left out");
      count_reported_ = true;
      return false;
    }
    // Counts from where the outermost instance began: if that was at 250 objects, the one that
    // would come after made_ reaches 10250 is refused. Objects outside the instance are not held
    // back by this cap.
    if (instance_start_ >= 0 && made_ - instance_start_ >= kMaxObjectsPerInstance) {
      if (!instance_reported_)
        ctx.error("more than " + std::to_string(kMaxObjectsPerInstance) +
                  " objects in one prefab instance (does a prefab instance itself?); the rest "
                  "of it is left out");
      instance_reported_ = true;
      return false;
    }
    int generations = 0;
    // Counts the ancestors the new object would have, including those of a live parent passed to
    // instantiate_prefab. An object with 127 ancestors is accepted and one with 128 is refused;
    // the loop bound stops the walk soon after the answer is known.
    for (Transform* t = parent; t && generations <= kMaxObjectDepth; t = t->parent()) ++generations;
    if (generations >= kMaxObjectDepth) {
      ctx.error("children nest deeper than " + std::to_string(kMaxObjectDepth) +
                " levels; the deeper ones are left out");
      return false;
    }
    return true;
  }

  // The fallback depends on the caller: true for a plain object, the prefab's own flag for an
  // instance, and the present flag for an override.
  bool read_active(const json& j, LoadContext& ctx, bool fallback) {
    auto it = j.find("active");
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) {
      ctx.field_stack.push_back("active");
      ctx.error("expected true or false");
      ctx.field_stack.pop_back();
      return fallback;
    }
    return it->get<bool>();
  }

  // Each value starts as the object's current one before it is read, so a read that leaves the
  // variable alone writes back what was there. This matters for instances and overrides, where the
  // prefab has already set values. Positions, rotations and scales are relative to the parent.
  void apply_object_keys(const json& j, GameObject& o, LoadContext& ctx,
                         std::initializer_list<const char*> handled) {
    static const char* kKeys[] = {"tag", "static", "layer", "position", "rotation", "scale"};
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      if (std::any_of(handled.begin(), handled.end(), [&](const char* h) { return key == h; }))
        continue;
      ctx.field_stack.push_back(key);
      if (key == "tag") {
        std::string tag = o.tag();
        reflect::read(*it, tag, ctx);
        o.set_tag(tag);
      } else if (key == "static") {
        bool s = o.is_static();
        reflect::read(*it, s, ctx);
        o.set_static(s);
      } else if (key == "layer") {
        int layer = o.layer();
        reflect::read(*it, layer, ctx);
        o.set_layer(layer);
      } else if (key == "position") {
        Vec3 p = o.transform().local_position();
        reflect::read(*it, p, ctx);
        o.transform().set_local_position(p);
      } else if (key == "rotation") {
        Quat q = o.transform().local_rotation();
        reflect::read(*it, q, ctx);
        o.transform().set_local_rotation(q);
      } else if (key == "scale") {
        Vec3 s = o.transform().local_scale();
        reflect::read(*it, s, ctx);
        o.transform().set_local_scale(s);
      } else {
        std::string known;
        for (const char* k : kKeys) known += std::string(known.empty() ? "" : ", ") + k;
        ctx.error("unknown object key");
      }
      ctx.field_stack.pop_back();
    }
  }

  void add_components(const json& list, GameObject& o, LoadContext& ctx) {
    if (!list.is_array()) {
      ctx.field_stack.push_back("components");
      ctx.error("expected an array of components");
      ctx.field_stack.pop_back();
      return;
    }
    for (const json& c : list) {
      if (!c.is_object()) {
        ctx.error("a component must be a JSON object with a \"type\"");
        continue;
      }
      const std::string type = read_string_key(c, "type", std::string(), ctx);
      // A "type" of the wrong kind also comes back as an empty string; without this test it would
      // get a second, misleading message about a missing type. contains comes first because
      // operator[] on a const json needs the key to exist.
      if (type.empty() && c.contains("type") && !c["type"].is_string()) continue;  // reported
      ctx.component = type;
      const ComponentType* t = type.empty() ? nullptr : find_component_type(type);
      if (!t) {
        // Cleared before the error, so that the message is placed on the object and not on a
        // component that was never made.
        ctx.component.clear();
        ctx.error(type.empty() ? "a component without a \"type\""
                               : "unknown component type '" + type + "'");
        continue;
      }
      bool enabled = true;
      if (auto e = c.find("enabled"); e != c.end()) {
        ctx.field_stack.push_back("enabled");
        reflect::read(*e, enabled, ctx);
        ctx.field_stack.pop_back();
      }
      std::unique_ptr<Component> made = t->create();
      // attach takes over the ownership, so the raw pointer is kept for load, which fills in a
      // component that already belongs to its object.
      Component* raw = made.get();
      ComponentSetup::prepare(*raw, t, enabled);
      o.attach(std::move(made));
      t->load(*raw, c, ctx);
      ctx.component.clear();
    }
  }

  void add_children(const json& list, GameObject& o, LoadContext& ctx, int depth) {
    if (!list.is_array()) {
      ctx.field_stack.push_back("children");
      ctx.error("expected an array of objects");
      ctx.field_stack.pop_back();
      return;
    }
    // A child that cannot be built is passed over and its siblings still get their turn. `depth`
    // goes on unchanged because it counts nested prefab files, not generations of objects.
    for (const json& c : list) {
      // build has already applied a child's flag, so the returned one is needed for file roots and
      // prefab roots but not here.
      bool unused = true;
      build(c, &o.transform(), ctx, false, unused, depth);
    }
  }

  // The outermost instance of a file object counts the objects it makes.
  GameObject* build_instance(const json& j, Transform* parent, LoadContext& ctx, bool file_root,
                             bool& intended_active, int depth) {
    // A nested instance spends from the budget of the outermost one. Were the start moved forward
    // for each, a prefab that instances itself would keep getting fresh room.
    if (instance_start_ >= 0)
      return build_instance_inner(j, parent, ctx, file_root, intended_active, depth);
    instance_start_ = made_;
    // Lets every outermost instance report its own overflow once, unlike the cap for the whole
    // load.
    instance_reported_ = false;
    GameObject* made = build_instance_inner(j, parent, ctx, file_root, intended_active, depth);
    instance_start_ = -1;
    return made;
  }

  GameObject* build_instance_inner(const json& j, Transform* parent, LoadContext& ctx,
                                   bool file_root, bool& intended_active, int depth) {
    const std::string outer_path = ctx.object_path;
    auto fail = [&](const std::string& what) -> GameObject* {
      ctx.field_stack.push_back("prefab");
      ctx.error(what);
      ctx.field_stack.pop_back();
      return nullptr;
    };
    // build has made sure that the key exists, which operator[] on a const json requires.
    if (!j["prefab"].is_string()) return fail("expected the name of a prefab");
    const std::string name = j["prefab"].get<std::string>();
    // Scene objects start at depth 0 and each prefab file adds 1, so files nest 16 deep, at depths
    // 0 to 15, and an instance met at 16 is refused.
    if (depth >= kMaxPrefabDepth) {
      if (!too_deep_reported_.insert(name).second) return nullptr;  // once per prefab and load
      return fail("prefab '" + name + "' nests too deep (does it contain itself?)");
    }
    const std::string path = prefab_path(name);
    if (path.empty()) return fail("prefab '" + name + "' is refused: it leaves the assets folder");
    auto cached = prefab_cache.find(path);
    if (cached == prefab_cache.end()) {
      std::string text, why;
      bool missing = false;
      Parsed p;
      if (read_regular_file(path, text, why, &missing))
        p = parse(text, path, errors_);
      else if (missing)
        errors_.push_back(ctx.where() + ": prefab '" + name + "' not found at " + path);
      else
        errors_.push_back(ctx.where() + ": prefab '" + name + "' cannot be read: " + why);
      // Failures are stored too: a missing prefab used fifty times is looked for once and reported
      // once, and later instances of it quietly come back as null.
      cached = prefab_cache.emplace(path, std::move(p)).first;
    }
    if (!cached->second.ok) return nullptr;

    // The prefab resolves its own references among its own objects.
    LoadContext inner;
    inner.file = path;
    inner.errors = &errors_;
    bool prefab_active = true;
    // Passing true for file_root keeps the prefab's root inactive while the instance is still
    // being changed. Its intended flag comes back in prefab_active, also through a chain of
    // variants.
    GameObject* root = build(cached->second.doc, parent, inner, true, prefab_active, depth + 1);
    if (!root) return nullptr;
    inner.roots = {root};
    // Must come before the renaming below: the prefab's paths start with its root's original name,
    // so "Bike/Wheels" would no longer match once an instance calls that root "Rival".
    inner.resolve_pending();

    if (j.contains("name")) root->set_name(read_string_key(j, "name", root->name(), ctx));
    ctx.object_path = outer_path.empty() ? root->name() : outer_path + "/" + root->name();
    // An instance that gives no "active" keeps the prefab's choice, so a prefab saved as inactive
    // stays so.
    const bool active = read_active(j, ctx, prefab_active);
    apply_object_keys(j, *root, ctx,
                      {"prefab", "name", "active", "components", "children", "overrides"});
    if (auto c = j.find("components"); c != j.end()) add_components(*c, *root, ctx);
    if (auto c = j.find("children"); c != j.end()) add_children(*c, *root, ctx, depth);
    // Applied last, so that overrides can also reach the children and components which this
    // instance has just added.
    if (auto ov = j.find("overrides"); ov != j.end()) apply_overrides(*ov, *root, ctx);
    intended_active = active;
    // Still under inactive file roots here, so this wakes nothing yet.
    if (!file_root) root->set_active(active);
    ctx.object_path = outer_path;
    return root;
  }

  void apply_overrides(const json& list, GameObject& root, LoadContext& ctx) {
    if (!list.is_array()) {
      ctx.field_stack.push_back("overrides");
      ctx.error("expected an array of overrides");
      ctx.field_stack.pop_back();
      return;
    }
    const std::string root_path = ctx.object_path;
    for (const json& ov : list) {
      if (!ov.is_object()) {
        ctx.error("an override must be an object");
        continue;
      }
      // Skips the whole entry, because read_string_key would fall back to "" and the changes would
      // then land on the instance's root.
      if (auto p = ov.find("path"); p != ov.end() && !p->is_string()) {
        ctx.field_stack.push_back("path");
        ctx.error("expected the path of an object of the prefab");
        ctx.field_stack.pop_back();
        continue;
      }
      const std::string sub = read_string_key(ov, "path", std::string(), ctx);
      // Looked up afresh for each entry, so once an override has renamed an object, later entries
      // must use the new name.
      Transform* t = root.transform().find(sub);
      ctx.object_path = sub.empty() ? root_path : root_path + "/" + sub;
      if (!t) {
        ctx.error("the override names no object of the prefab");
        ctx.object_path = root_path;
        continue;
      }
      GameObject& target = t->game_object();
      if (ov.contains("name")) target.set_name(read_string_key(ov, "name", target.name(), ctx));
      if (ov.contains("active")) target.set_active(read_active(ov, ctx, target.active_self()));
      // "children" is not listed, so an override that has it gets the unknown-key error; objects
      // can be added at the instance's root but not through an override.
      apply_object_keys(ov, target, ctx, {"path", "name", "active", "components"});
      if (auto comps = ov.find("components"); comps != ov.end())
        override_components(*comps, target, ctx);
      ctx.object_path = root_path;
    }
  }

  void override_components(const json& comps, GameObject& target, LoadContext& ctx) {
    if (!comps.is_object()) {
      ctx.error("\"components\" of an override maps type names to fields");
      return;
    }
    for (auto it = comps.begin(); it != comps.end(); ++it) {
      std::string type;
      size_t index = 0;
      ctx.component = it.key();
      const ComponentType* t = nullptr;
      if (split_component_key(it.key(), type, index)) t = find_component_type(type);
      if (!t) {
        ctx.error("names no component type (give \"Type\" or \"Type[n]\")");
        ctx.component.clear();
        continue;
      }
      Component* found = nullptr;
      size_t seen = 0;
      // `seen` goes up on matching types alone, since && stops before it otherwise. For
      // "AudioSource[1]" the first match compares 0 with 1 and moves on, and the second compares 1
      // with 1 and is taken.
      for (const auto& c : target.components())
        if (c.get() != &target.transform() && c->type_name() == type && seen++ == index) {
          found = c.get();
          break;
        }
      if (!found) {
        ctx.error("the object has no such component");
      } else if (!it->is_object()) {
        ctx.error("expected an object of fields");
      } else {
        bool enabled = found->enabled();
        if (auto e = it->find("enabled"); e != it->end()) {
          ctx.field_stack.push_back("enabled");
          reflect::read(*e, enabled, ctx);
          ctx.field_stack.pop_back();
        }
        found->set_enabled(enabled);
        t->load(*found, *it, ctx);
      }
      ctx.component.clear();
    }
  }

  World& world_;
  std::vector<std::string>& errors_;
  int made_ = 0;
  bool count_reported_ = false;
  int instance_start_ = -1;  // made_ when the outermost instance began; -1 outside one
  bool instance_reported_ = false;
  std::set<std::string> too_deep_reported_;
};

// `errors` arrives by value, and the builder and the context both point at this copy, so it is
// moved into the result after their last use.
LoadResult load_document(const json& doc, const std::string& label,
                         std::vector<std::string> errors) {
  LoadResult result;
  World& world = Runtime::current().world();
  Builder builder(world, errors);
  LoadContext ctx;
  ctx.file = label;
  ctx.errors = &errors;
  std::vector<std::pair<GameObject*, bool>> roots;
  const json* objects = nullptr;
  if (doc.is_object() && doc.contains("objects")) objects = &doc["objects"];
  if (!objects || !objects->is_array()) {
    errors.push_back(label + ": a scene file needs an \"objects\" array");
    // Marks a file that holds no scene at all. Errors in single objects leave read true and just
    // turn ok false.
    result.read = false;
  } else {
    for (const json& o : *objects) {
      bool active = true;
      if (GameObject* made = builder.build(o, nullptr, ctx, true, active, 0))
        roots.emplace_back(made, active);
    }
  }
  // Filled in after the last object is built, so an object can refer to one that comes later in
  // the file.
  for (auto& [o, a] : roots) ctx.roots.push_back(o);
  ctx.resolve_pending();
  // Wake the scene in file order now that every reference is in place.
  for (auto& [o, a] : roots) {
    // The handle is tested again after set_active because waking an object may lead to its
    // destruction; a root that is gone by then is not returned to the caller.
    Handle<GameObject> h(o);
    if (a && h) o->set_active(true);
    if (h) result.roots.push_back(o);
  }
  for (const std::string& e : errors) log::error(e);
  result.errors = std::move(errors);
  result.ok = result.errors.empty();
  return result;
}

}  // namespace

LoadResult load_scene_text(const std::string& text, const std::string& label) {
  std::vector<std::string> errors;
  Parsed p = parse(text, label, errors);
  if (!p.ok) {
    // load_document does the logging for text that parses, so messages are logged here just on the
    // path that never gets there.
    for (const std::string& e : errors) log::error(e);
    LoadResult r;
    r.ok = false;
    r.read = false;
    r.errors = std::move(errors);
    return r;
  }
  return load_document(p.doc, label, std::move(errors));
}

LoadResult load_scene_file(const std::string& path) {
  std::string text, why;
  if (!read_regular_file(path, text, why)) {
    const std::string e = why + ": the scene file cannot be read";
    log::error(e);
    LoadResult r;
    r.ok = false;
    r.read = false;
    r.errors = {e};
    return r;
  }
  return load_scene_text(text, path);
}

// Returns null when no root could be made, but a non-null root may still come with errors, so
// callers who care should pass `result`. Each call has its own Builder, so the object caps start
// from zero and the prefab file is read again.
GameObject* instantiate_prefab(const std::string& name, Transform* parent, LoadResult* result) {
  std::vector<std::string> errors;
  World& world = Runtime::current().world();
  Builder builder(world, errors);
  LoadContext ctx;
  ctx.file = "(instantiate)";
  ctx.errors = &errors;
  bool active = true;
  // The made-up object holds nothing but the prefab's name, so this context gathers no references
  // to resolve; the prefab's own are resolved inside the build.
  GameObject* root = builder.build(json{{"prefab", name}}, parent, ctx, true, active, 0);
  if (root && active) root->set_active(true);
  for (const std::string& e : errors) log::error(e);
  if (result) {
    result->ok = errors.empty();
    result->errors = errors;
    result->roots = root ? std::vector<GameObject*>{root} : std::vector<GameObject*>{};
  }
  return root;
}

// Position and angles are written in world terms, while the loader reads local ones, so a dump of
// a child object cannot simply be loaded back.
void dump_object(const GameObject& object, json& out) {
  out["path"] = object.path();
  out["active"] = object.active_in_hierarchy();
  out["active_self"] = object.active_self();
  out["tag"] = object.tag();
  out["position"] = reflect::write(object.transform().position());
  out["euler_angles"] = reflect::write(object.transform().euler_angles());
  json comps = json::array();
  // Starts at 1 because the first entry is the transform, whose values are written above.
  for (size_t i = 1; i < object.components().size(); ++i) {
    const Component& c = *object.components()[i];
    json entry = json::object();
    // A component without a registered name falls back to the compiler's name for its dynamic
    // type, which differs between compilers.
    entry["type"] = c.type_name().empty() ? std::string(typeid(c).name()) : c.type_name();
    entry["enabled"] = c.enabled();
    json fields = json::object();
    dump_component(c, fields);
    entry["fields"] = std::move(fields);
    comps.push_back(std::move(entry));
  }
  out["components"] = std::move(comps);
}

}  // namespace engine
