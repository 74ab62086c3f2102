#include "engine/core/object.h"

#include <vector>

namespace engine {

namespace {
using detail::ObjectSlot;
struct SlotTable {
  std::vector<ObjectSlot> slots{ObjectSlot{}};  // slot 0 is the null handle
  std::vector<uint32_t> free;
  size_t live = 0;
  // Handles followed after the table is gone (in other statics' destructors) find nothing.
  ~SlotTable() { detail::object_slots = {}; }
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
    t.slots.push_back(ObjectSlot{});
    detail::object_slots = {t.slots.data(), uint32_t(t.slots.size())};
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
ObjectSlots object_slots;
size_t live_object_count() { return table().live; }
}  // namespace detail

}  // namespace engine
