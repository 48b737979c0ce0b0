// Holders for what GLib hands over: each owns one reference or allocation and
// lets it go with the function GLib names for it, so no path forgets to and
// none does it twice.
#pragma once
#include <glib-object.h>

#include <memory>
#include <utility>

namespace zs::gtk {

// One reference to a GObject; copies add references.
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

// A value that is no GObject but has a function of its own that lets it go
// (g_free, g_bytes_unref, webkit_user_script_unref, ...); it moves, never
// copies. Other libraries' types name their own:
//   glib_owned<WebKitUserScript, webkit_user_script_unref>
template <auto release>
struct glib_release {
  template <typename T>
  void operator()(T* p) const {
    release(p);
  }
};
template <typename T, auto release>
using glib_owned = std::unique_ptr<T, glib_release<release>>;

using glib_string = glib_owned<gchar, g_free>;
using glib_error = glib_owned<GError, g_error_free>;
using glib_bytes = glib_owned<GBytes, g_bytes_unref>;
using glib_variant = glib_owned<GVariant, g_variant_unref>;

}  // namespace zs::gtk
