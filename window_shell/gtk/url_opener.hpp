// The URL opener on Linux: GIO's default handler for the address's scheme; a
// named program is started directly with the address as its one argument.
#pragma once
#include <memory>

#include "window_shell/core/opener/url_opener.hpp"

namespace zs::gtk {

std::shared_ptr<url_opener> make_gio_url_opener();

}  // namespace zs::gtk
