#pragma once
// Every scene object and component is an Object with a slot in one table.
// A Handle names a slot and the generation it was taken at; once the object is
// destroyed the slot's generation moves on and every old handle tests false.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  uint32_t object_slot() const { return slot_; }
  uint32_t object_generation() const { return generation_; }

 private:
  uint32_t slot_;
  uint32_t generation_;
};

namespace detail {
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
// The slot table as every handle reads it, kept up to date by Object's constructor: read in
// line, as handles are followed thousands of times a frame.
struct ObjectSlots {
  const ObjectSlot* slots = nullptr;
  uint32_t count = 0;
};
extern ObjectSlots object_slots;
// The live object in a slot, or null when the generation no longer matches.
inline Object* resolve_object(uint32_t slot, uint32_t generation) {
  if (slot >= object_slots.count) return nullptr;
  const ObjectSlot& s = object_slots.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}
// Number of live objects (for leak checks in tests).
size_t live_object_count();
}  // namespace detail

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(const T* target) {  // NOLINT: handles stand in for pointers
    if (target) {
      slot_ = target->object_slot();
      generation_ = target->object_generation();
    }
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.get()) {}

  // The target, or null once it has been destroyed.
  T* get() const {
    if (slot_ == 0) return nullptr;
    return static_cast<T*>(detail::resolve_object(slot_, generation_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { slot_ = generation_ = 0; }

  // Identity of the target as taken; two handles to one object compare equal
  // even after it is gone.
  bool operator==(const Handle& o) const {
    return slot_ == o.slot_ && generation_ == o.generation_;
  }
  bool operator==(const T* p) const { return get() == p; }
  bool is_set() const { return slot_ != 0; }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
