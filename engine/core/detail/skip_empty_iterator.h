#pragma once
// A walk over a list with holes (null entries left by removals that are swept out later):
// it visits the entries that are set, in list order.
namespace engine::detail {

template <class P>  // a pointer type: T* or std::unique_ptr<T>
class SkipEmptyIterator {
 public:
  SkipEmptyIterator(const P* at, const P* end) : at_(at), end_(end) { skip(); }
  const P& operator*() const { return *at_; }
  SkipEmptyIterator& operator++() {
    ++at_;
    skip();
    return *this;
  }
  bool operator==(const SkipEmptyIterator& o) const { return at_ == o.at_; }

 private:
  void skip() {
    while (at_ != end_ && !*at_) ++at_;
  }
  const P* at_;
  const P* end_;
};

}  // namespace engine::detail
