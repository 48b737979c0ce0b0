// First landing: the headers are public, the readers follow.
#include "context/window_settings/window_settings.hpp"

namespace zolvi {
namespace {
// Every reader and resolver below returns this one error, so callers get a failure for any input,
// never a value.
zs::error pending() { return zs::error{"window settings reader not built yet"}; }
// page_address_text returns a reference to this, so it must outlive every call; a namespace-scope
// object does.
const std::string empty;
}  // namespace
// Every address gives this same kind and an empty text, whatever it holds.
std::string_view page_address_kind(const page_address&) { return "application_path"; }
const std::string& page_address_text(const page_address&) { return empty; }
zs::result<page_address> read_page_address(const nlohmann::json&) { return pending(); }
zs::result<std::string> resolve_page_address(const page_address&, std::string_view) { return pending(); }
zs::result<std::optional<rgba_color>> read_color(const nlohmann::json&) { return pending(); }
zs::result<rgba_color> parse_hex_color(std::string_view) { return pending(); }
zs::result<std::optional<window_effects_settings>> read_window_effects(const nlohmann::json&) { return pending(); }
// The writers give JSON null for any settings rather than an object.
nlohmann::json window_effects_to_json(const window_effects_settings&) { return nullptr; }
zs::result<window_settings> read_window_settings(const nlohmann::json&) { return pending(); }
nlohmann::json window_settings_to_json(const window_settings&) { return nullptr; }
}  // namespace zolvi
