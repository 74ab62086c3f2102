#pragma once
// The physics world's lists of bodies and colliders: walked in a fixed order (so that every
// step, and every contact event, comes in the same order on every run), joined and left by
// the thousand when a course loads or unloads. Joining at the end is O(1), anywhere else
// O(log n) to find the place; leaving leaves a hole that walks skip, and the holes are swept
// out once they are half the list, so a scene of 100,000 colliders registers and unregisters
// in linear time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/detail/skip_empty_iterator.h"

namespace engine::physics_detail {

template <class T>
class OrderedList {
 public:
  using iterator = engine::detail::SkipEmptyIterator<T*>;

  iterator begin() const { return {items_.data(), items_.data() + items_.size()}; }
  iterator end() const {
    T* const* e = items_.data() + items_.size();
    return {e, e};
  }
  size_t size() const { return items_.size() - holes_; }
  bool empty() const { return size() == 0; }

  // Puts `item` in the place of `key` (its creation id, or a join count); keys are unique.
  void insert(T* item, uint64_t key) {
    if (keys_.empty() || keys_.back() < key) {
      keys_.push_back(key);
      items_.push_back(item);
      return;
    }
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
    const auto index = at - keys_.begin();
    if (at != keys_.end() && *at == key) {  // its own old place, left as a hole
      if (!items_[size_t(index)]) --holes_;
      items_[size_t(index)] = item;
      return;
    }
    keys_.insert(at, key);
    items_.insert(items_.begin() + index, item);
  }

  // Takes out the item that joined with `key`; nothing when none did.
  void erase(uint64_t key) {
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
    if (at == keys_.end() || *at != key) return;
    T*& slot = items_[size_t(at - keys_.begin())];
    if (!slot) return;
    slot = nullptr;
    if (++holes_ * 2 > items_.size()) sweep();
  }

 private:
  void sweep() {
    size_t out = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (!items_[i]) continue;
      items_[out] = items_[i];
      keys_[out] = keys_[i];
      ++out;
    }
    items_.resize(out);
    keys_.resize(out);
    holes_ = 0;
  }

  std::vector<T*> items_;
  std::vector<uint64_t> keys_;  // ascending, one per entry of items_
  size_t holes_ = 0;
};

}  // namespace engine::physics_detail
