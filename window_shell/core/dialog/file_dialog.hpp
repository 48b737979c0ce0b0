// The open and save file dialogs pages ask for: what is asked, the facility
// that shows them, and what was chosen.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window_shell/core/base/result.hpp"

namespace zs {

struct file_filter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" for any
};

struct file_dialog_request {
  enum class kind { open, save };
  kind action = kind::open;
  std::optional<std::string> title;
  std::optional<std::string> default_path;  // a folder to start in, or a file to preselect or name
  std::vector<file_filter> filters;
  bool directory = false;  // open: choose folders instead of files
  bool multiple = false;   // open: more than one may be chosen
};

// The chosen paths, or nothing when the user cancelled; a failure when the
// dialog could not report what was chosen.
using file_dialog_outcome = result<std::optional<std::vector<std::string>>>;
using file_dialog_callback = std::function<void(file_dialog_outcome)>;

class file_dialog_facility {
 public:
  virtual ~file_dialog_facility() = default;
  // Returns at once; the callback runs once, when the user has chosen or
  // cancelled. When the dialog cannot be handed to the event loop the
  // callback is released without being called.
  virtual void show_file_dialog(file_dialog_request request, file_dialog_callback callback) = 0;
};

}  // namespace zs
