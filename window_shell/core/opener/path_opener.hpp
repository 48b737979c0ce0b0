// Opening local files and folders: a path with the system's default
// application for it (or a named program), and an item shown in its folder by
// the file manager. The callers decide which paths may be opened; an opener
// only reports what the system said.
#pragma once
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

}  // namespace zs
