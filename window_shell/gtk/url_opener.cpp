#include "window_shell/gtk/url_opener.hpp"

#include <string>

#include "window_shell/gtk/launch.hpp"

namespace zs::gtk {
namespace {

class gio_url_opener final : public url_opener {
 public:
  status open_with_default_handler(std::string address) override {
    // No shell and no command line: the address is handed over as it is.
    return launch_default_for_uri(address);
  }

  status open_with_program(std::string address, const std::string& program) override {
    return spawn_with_argument(program, address);
  }
};

}  // namespace

std::shared_ptr<url_opener> make_gio_url_opener() { return std::make_shared<gio_url_opener>(); }

}  // namespace zs::gtk
