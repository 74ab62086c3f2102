#include "engine/core/component.h"

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"

namespace engine {

namespace {
const std::string kNoTypeName;
}

namespace detail {
ComponentClass& component_class_of(const Component& c) {
  if (c.class_) return *c.class_;
  // One record per concrete class for the whole run (never freed: classes do not go away).
  static std::unordered_map<std::type_index, std::unique_ptr<ComponentClass>> classes;
  auto& slot = classes[std::type_index(typeid(c))];
  if (!slot) {
    slot = std::make_unique<ComponentClass>();
    // Room for every type a class is asked about, so that the first cast of a kind met mid-ride
    // (a contact with an object not touched before) does not allocate in the frame.
    slot->is_a.reserve(16);
  }
  c.class_ = slot.get();
  return *slot;
}
}  // namespace detail

Transform& Component::transform() const { return game_object_->transform(); }
const std::string& Component::name() const { return game_object_->name(); }
const std::string& Component::tag() const { return game_object_->tag(); }
bool Component::compare_tag(const std::string& tag) const { return game_object_->compare_tag(tag); }
const std::string& Component::type_name() const { return type_name_ ? *type_name_ : kNoTypeName; }

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (World* w = current_world()) w->refresh_component(*this);
}

void ComponentSetup::prepare(Component& c, const ComponentType* type, bool enabled) {
  c.type_name_ = type ? &type->name : nullptr;
  c.enabled_ = enabled;
  detail::component_class_of(c);  // the class record made at load, not in the first frame that asks
}

}  // namespace engine
