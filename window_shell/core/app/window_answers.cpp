/*
 * Turns what native window operations give into the JSON a page receives, one overload per type;
 * the monitor overloads reuse the position and size ones, so every nested record has the same
 * field names as a bare position or size.
 */
#include "window_shell/core/app/window_answers.hpp"

namespace zs {

nlohmann::json answer_body(std::monostate) { return nullptr; }
nlohmann::json answer_body(bool value) { return value; }
nlohmann::json answer_body(double value) { return value; }
nlohmann::json answer_body(const std::string& value) { return value; }
// Any value other than dark, not only light, is answered as "light".
nlohmann::json answer_body(window_theme theme) { return theme == window_theme::dark ? "dark" : "light"; }

nlohmann::json answer_body(const physical_position& position) { return {{"x", position.x}, {"y", position.y}}; }

nlohmann::json answer_body(const physical_size& size) { return {{"width", size.width}, {"height", size.height}}; }

nlohmann::json answer_body(const monitor_info& monitor) {
  // A monitor without a name gets a JSON null rather than a missing member, so the record always
  // carries all five keys.
  return {{"name", monitor.name ? nlohmann::json(*monitor.name) : nlohmann::json()},
          {"position", answer_body(monitor.position)},
          {"size", answer_body(monitor.size)},
          {"workArea",
           {{"position", answer_body(monitor.work_area_position)}, {"size", answer_body(monitor.work_area_size)}}},
          {"scaleFactor", monitor.scale_factor}};
}

nlohmann::json answer_body(const std::optional<monitor_info>& monitor) {
  return monitor ? answer_body(*monitor) : nlohmann::json();
}

nlohmann::json answer_body(const std::vector<monitor_info>& monitors) {
  // Starting from an explicit empty array makes an empty list answer [] instead of null.
  nlohmann::json list = nlohmann::json::array();
  for (const auto& monitor : monitors) list.push_back(answer_body(monitor));
  return list;
}

}  // namespace zs
