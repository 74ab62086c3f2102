#pragma once
// Scenes and prefabs as JSON files (comments allowed).
//
// A scene:   { "objects": [ <object>, ... ] }
// An object: { "name": "Bike", "tag": "Player", "active": true, "static": false, "layer": 0,
//              "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],   (local; Euler
//              z-x-y) "components": [ { "type": "Rigidbody", "enabled": true, "mass": 180 }, ... ],
//              "children": [ <object>, ... ] }
// A prefab file holds one object; an instance of it is
//            { "prefab": "bike", <any object key>,
//              "overrides": [ { "path": "Body/Light", "active": false,
//                               "components": { "Light": { "intensity": 2 }, "AudioSource[1]":
//                               {...} } } ] }
// where "components" and "children" of an instance are added to its root, and each override
// names an object below the instance root by path ("" for the root itself) and changes its
// object keys or the fields of its components (by type, [n] for the n-th of that type).
// A prefab file may itself be an instance of another prefab (a variant).
//
// References to objects and components are paths whose first name is a root object of the
// same file ("Bike/Wheels/Front"); assets are named ("engine_idle", "box").
// Every error names the file, the line for syntax errors, the object path and the field; the
// rest of the file still loads.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
class Transform;

struct LoadResult {
  bool ok = true;    // no error at all
  bool read = true;  // the file was read and holds a scene; false: nothing of it loaded
  std::vector<std::string> errors;
  std::vector<GameObject*> roots;
};

// Loads a scene file's objects into the active scene; errors are also logged.
LoadResult load_scene_file(const std::string& path);
// The same from text, with `label` standing for the file name in messages.
LoadResult load_scene_text(const std::string& text, const std::string& label);
// A new copy of assets/prefabs/<name>.json (or a path ending in .json) under `parent`.
GameObject* instantiate_prefab(const std::string& name, Transform* parent = nullptr,
                               LoadResult* result = nullptr);
// World position, Euler angles, active flag and every reflected field of every component.
void dump_object(const GameObject& object, nlohmann::json& out);

}  // namespace engine
