// Argument readers shared by the plug-ins; each failure is the full argument
// error text, and a call that carried bytes fails for every key.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "window_shell/core/app/backend.hpp"
#include "window_shell/core/app/page_command.hpp"
#include "window_shell/core/base/result.hpp"

namespace zs {

// The member `key` of the call's arguments: refused when it is missing or the
// call carried bytes, with the full argument error text.
result<const nlohmann::json*> required_argument(const page_command_request& request, std::string_view key,
                                                std::string_view command);
result<std::string> text_argument(const page_command_request& request, std::string_view key, std::string_view command);
result<std::uint32_t> u32_argument(const page_command_request& request, std::string_view key, std::string_view command);
result<double> f64_argument(const page_command_request& request, std::string_view key, std::string_view command);

// A size as pages send it: {"Logical": {width, height}} or
// {"Physical": {width, height}}; each side from 0 to 16384 in the unit it is
// given in (window_limits.hpp), anything else refused as an invalid value.
struct size_value {
  bool logical = true;
  double width = 0, height = 0;
};
result<size_value> size_argument(const page_command_request& request, std::string_view key, std::string_view command);

// The size in logical pixels, for the window's backend; a physical size is
// divided by the window's scale factor.
logical_size logical_size_for(native_window& window, const size_value& size);

// A text that may be left out: a missing or null member gives nothing.
result<std::optional<std::string>> optional_text_argument(const page_command_request& request, std::string_view key,
                                                          std::string_view command);

}  // namespace zs
