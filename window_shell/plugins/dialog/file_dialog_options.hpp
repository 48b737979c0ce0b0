// The options of the open and save file dialogs as the page sends them, and
// the page's answer.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "window_shell/core/base/result.hpp"
#include "window_shell/core/dialog/file_dialog.hpp"

namespace zs {

// Reads the `options` argument of "open" or "save": title, defaultPath,
// filters ([{name, extensions}]), directory and multiple, each of which may be
// left out; other members are ignored. Failures are the full argument error text.
result<file_dialog_request> read_file_dialog_options(std::string_view command, const nlohmann::json& arguments);

// What the page receives: null when cancelled; for a dialog that allows
// several choices the list of paths, otherwise the one path.
nlohmann::json file_dialog_answer(const file_dialog_request& request,
                                  const std::optional<std::vector<std::string>>& chosen);

}  // namespace zs
