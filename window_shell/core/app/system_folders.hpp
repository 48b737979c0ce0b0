// The folders a system names for its user and for the running program, as
// the path plug-in hands them to pages. Each platform backend supplies its
// own; everything above this interface stays the same on every platform.
#pragma once
#include <string>

#include "window_shell/core/base/result.hpp"

namespace zs {

enum class system_folder {
  home,
  config,  // the user's configuration folder
  data,    // the user's data folder
  cache,
  runtime,  // the user's folder for sockets and other run-time files
  temp,
  user_programs,  // where the user's own programs live
  audio,
  desktop,
  document,
  download,
  picture,
  public_share,
  template_files,
  video,
  running_program,  // the folder of the running executable
};

class system_folders {
 public:
  virtual ~system_folders() = default;
  // An absolute path, or why the system names no such folder.
  virtual result<std::string> find(system_folder which) const = 0;
  // The process's working directory, or why it cannot be read.
  virtual result<std::string> working_directory() const = 0;
};

}  // namespace zs
