// The JSON a page is answered with for what a native window's operations
// give: positions {x, y} and sizes {width, height} in physical pixels,
// monitor records {name, position, size, workArea: {position, size},
// scaleFactor}, the theme "light" or "dark", and null for a change made.
#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "window_shell/core/app/native_window.hpp"
#include "window_shell/core/base/result.hpp"

namespace zs {

nlohmann::json answer_body(std::monostate);
nlohmann::json answer_body(bool value);
nlohmann::json answer_body(double value);
nlohmann::json answer_body(const std::string& value);
nlohmann::json answer_body(window_theme theme);
nlohmann::json answer_body(const physical_position& position);
nlohmann::json answer_body(const physical_size& size);
nlohmann::json answer_body(const monitor_info& monitor);
nlohmann::json answer_body(const std::optional<monitor_info>& monitor);
nlohmann::json answer_body(const std::vector<monitor_info>& monitors);

// An operation's outcome as the page's answer: its value's JSON, or its error.
template <typename T>
result<nlohmann::json> as_answer(const result<T>& outcome) {
  if (!outcome.ok()) return outcome.failure();
  return answer_body(outcome.value());
}

}  // namespace zs
