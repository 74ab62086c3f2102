#pragma once
// The world's objects in creation order, owned. A destroyed object leaves a hole that walks
// skip, found through an index rather than a search; the holes are swept out once they are
// half the list. A scene of 100,000 objects is then made and unmade in linear time.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/detail/skip_empty_iterator.h"

namespace engine {
class GameObject;
}

namespace engine::detail {

class ObjectList {
 public:
  using Owned = std::unique_ptr<GameObject>;

  using iterator = detail::SkipEmptyIterator<Owned>;

  iterator begin() const { return {items_.data(), items_.data() + items_.size()}; }
  iterator end() const {
    const Owned* e = items_.data() + items_.size();
    return {e, e};
  }
  size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }

  void push_back(Owned o) {
    index_[o.get()] = items_.size();
    items_.push_back(std::move(o));
  }

  // Hands over the object, leaving its place empty; null when it is not in the list.
  Owned take(GameObject* o) {
    auto it = index_.find(o);
    if (it == index_.end()) return nullptr;
    Owned out = std::move(items_[it->second]);
    index_.erase(it);
    if ((items_.size() - index_.size()) * 2 > items_.size()) sweep();
    return out;
  }

  // Empties the list, destroying the objects in creation order.
  void clear() {
    index_.clear();
    for (Owned& o : items_) o.reset();
    items_.clear();
  }

 private:
  void sweep() {
    size_t out = 0;
    for (Owned& o : items_) {
      if (!o) continue;
      index_[o.get()] = out;
      items_[out++] = std::move(o);
    }
    items_.resize(out);
  }

  std::vector<Owned> items_;
  std::unordered_map<const GameObject*, size_t> index_;  // object → its place in items_
};

}  // namespace engine::detail
