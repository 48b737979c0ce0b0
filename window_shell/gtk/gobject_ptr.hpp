// Owns one reference to a GObject (or a boxed value with its own unref).
#pragma once
#include <glib-object.h>

#include <utility>

namespace zs::gtk {

template <typename T>
class gobject_ptr {
 public:
  gobject_ptr() = default;
  // Takes over a reference the caller owns.
  explicit gobject_ptr(T* owned) : p_(owned) {}
  gobject_ptr(const gobject_ptr& other) : p_(other.p_) {
    if (p_) g_object_ref(p_);
  }
  gobject_ptr(gobject_ptr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  gobject_ptr& operator=(gobject_ptr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~gobject_ptr() {
    if (p_) g_object_unref(p_);
  }
  // Adds a reference to a borrowed pointer.
  static gobject_ptr borrow(T* borrowed) {
    if (borrowed) g_object_ref(borrowed);
    return gobject_ptr(borrowed);
  }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

}  // namespace zs::gtk
