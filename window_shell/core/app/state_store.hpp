// The typed state store: at most one value per type, the first registration
// wins, and registered values stay for the application's lifetime.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace zs {

class state_store {
 public:
  // Stores the value under T unless a value of T is already there; the
  // refused value is dropped. Neither case is a failure. Returns whether the
  // value was stored.
  template <typename T>
  bool register_state(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    return values_.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(std::move(value))).second;
  }

  // The registered value of T, or null. The lock is released before the
  // reference is returned.
  template <typename T>
  std::shared_ptr<T> get_managed_state() const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(std::type_index(typeid(T)));
    if (it == values_.end()) return nullptr;
    return std::static_pointer_cast<T>(it->second);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace zs
