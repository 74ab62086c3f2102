#pragma once
#include <string>

namespace engine {

// A loaded scene: its name and its position in the scene list (-1 for scenes
// loaded by file that are not in the list, and for the survivors' scene).
class Scene {
 public:
  Scene(std::string name, int build_index) : name_(std::move(name)), build_index_(build_index) {}
  const std::string& name() const { return name_; }
  int build_index() const { return build_index_; }

 private:
  std::string name_;
  int build_index_;
};

}  // namespace engine
