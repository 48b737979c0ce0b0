#include "window_shell/gtk/url_opener.hpp"

#include <gio/gio.h>

#include <string>

namespace zs::gtk {
namespace {

std::string error_text(GError* error) {
  std::string text = error ? error->message : "unknown error";
  if (error) text += " (code " + std::to_string(error->code) + ")";
  return text;
}

class gio_url_opener final : public url_opener {
 public:
  status open_with_default_handler(std::string address) override {
    GError* error = nullptr;
    // No shell and no command line: the address is handed over as it is.
    if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) {
      std::string text = error_text(error);
      g_clear_error(&error);
      return zs::error{text};
    }
    return success();
  }

  status open_with_program(std::string address, const std::string& program) override {
    gchar* argv[] = {const_cast<gchar*>(program.c_str()), const_cast<gchar*>(address.c_str()), nullptr};
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error)) {
      std::string text = error_text(error);
      g_clear_error(&error);
      return zs::error{text};
    }
    return success();
  }
};

}  // namespace

std::shared_ptr<url_opener> make_gio_url_opener() { return std::make_shared<gio_url_opener>(); }

}  // namespace zs::gtk
