// The open and save file dialogs pages ask for: their options as the page
// sends them, the facility that shows them, and the page's answer.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "window_shell/core/app/app_handle.hpp"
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

// Reads the `options` argument of "open" or "save": title, defaultPath,
// filters ([{name, extensions}]), directory and multiple, each of which may be
// left out; other members are ignored. Failures are the full argument error text.
result<file_dialog_request> read_file_dialog_options(std::string_view command, const nlohmann::json& arguments);

// What the page receives: null when cancelled; for a dialog that allows
// several choices the list of paths, otherwise the one path.
nlohmann::json file_dialog_answer(const file_dialog_request& request,
                                  const std::optional<std::vector<std::string>>& chosen);

namespace gtk {
// GTK's native file chooser on the event loop, not modal: the page's window
// stays usable while it is open.
std::shared_ptr<file_dialog_facility> make_gtk_file_dialog_facility(app_handle app);
}  // namespace gtk

}  // namespace zs
