// A file only its user may read or write (0600, in a folder made 0700), read
// whole and replaced whole in one step: where the permission store lives.
#pragma once
#include <memory>
#include <string>

#include "window_shell/core/permissions/permission_store.hpp"

namespace zs::gtk {

std::unique_ptr<store_file> make_private_file(std::string folder, std::string name);

}  // namespace zs::gtk
