// Opening local files and folders for the opener plug-in: a path with the
// system's default application for it (or a named program), and an item
// shown in its folder by the file manager. The callers decide which paths
// may be opened; an opener only reports what the system said.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "window_shell/core/app/status.hpp"

namespace zs {

class path_opener {
 public:
  virtual ~path_opener() = default;
  virtual status open_path(const std::string& path, const std::optional<std::string>& program) = 0;
  virtual status reveal_item_in_dir(const std::string& path) = 0;
};

namespace gtk {
// GIO's default application for the file's type; a named program is started
// directly with the path as its one argument. An item is revealed through
// the desktop's file-manager interface on the session bus, or, where there
// is none, by opening the folder that holds it.
std::shared_ptr<path_opener> make_gio_path_opener();
}  // namespace gtk

}  // namespace zs
