#include "engine/core/object.h"

#include <vector>

namespace engine {

namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct SlotTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is the null handle
  std::vector<uint32_t> free;
  size_t live = 0;
};
SlotTable& table() {
  static SlotTable t;
  return t;
}
}  // namespace

Object::Object() {
  SlotTable& t = table();
  if (!t.free.empty()) {
    slot_ = t.free.back();
    t.free.pop_back();
  } else {
    slot_ = uint32_t(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[slot_].object = this;
  generation_ = t.slots[slot_].generation;
  ++t.live;
}

Object::~Object() {
  SlotTable& t = table();
  t.slots[slot_].object = nullptr;
  ++t.slots[slot_].generation;
  t.free.push_back(slot_);
  --t.live;
}

namespace detail {
Object* resolve_object(uint32_t slot, uint32_t generation) {
  const SlotTable& t = table();
  if (slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}
size_t live_object_count() { return table().live; }
}  // namespace detail

}  // namespace engine
