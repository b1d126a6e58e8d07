// Vectors borrowed for one walk from a pool of empty vectors of their element
// type, so that a walk made for every list or argument of the model allocates
// nothing once the pool has grown.
#pragma once

#include <utility>
#include <vector>

/// A vector taken from the pool of its element type when made and given back
/// empty when destroyed; borrowings that nest each take a vector of their own.
/// The pool holds only empty vectors, so nothing passes from one use (or one
/// run) to the next but their room.
template <class T>
class kav_pooled_vector {
 public:
  kav_pooled_vector() {
    std::vector<std::vector<T>>& pool = spare();
    if (!pool.empty()) {
      items_ = std::move(pool.back());
      pool.pop_back();
    }
  }
  ~kav_pooled_vector() {
    items_.clear();
    spare().push_back(std::move(items_));
  }
  kav_pooled_vector(const kav_pooled_vector&) = delete;
  kav_pooled_vector& operator=(const kav_pooled_vector&) = delete;

  std::vector<T>& operator*() { return items_; }
  const std::vector<T>& operator*() const { return items_; }
  std::vector<T>* operator->() { return &items_; }
  const std::vector<T>* operator->() const { return &items_; }

 private:
  static std::vector<std::vector<T>>& spare() {
    static auto* pool = new std::vector<std::vector<T>>;  // lives for the whole run
    return *pool;
  }
  std::vector<T> items_;
};
