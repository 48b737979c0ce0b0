/*
 * Serves the page-side library's start-up scripts through one shared page_script_source. Each
 * method returns a fixed script, or fills a script's slots through fill with values first turned
 * into JSON string literals. A label or key holding quotes or backslashes therefore stays one
 * string in the script. library_source hands out a single process-wide instance, and
 * protocol_form_for_origin picks the core bridge's protocol form from the origin's scheme.
 */
#include "window_shell/page_scripts/library_page_scripts.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "zs/page_scripts.hpp"

namespace zs::page_scripts {
namespace {

// The scripts are fixed when the program is built and their slots are checked
// by the tests, so a failure here is a build fault, not bad input.
std::string filled(std::string_view script, std::initializer_list<slot_value> values) {
  auto text = fill(script, values);
  if (!text.ok()) throw std::logic_error(text.failure().text);
  return std::move(text).value();
}

// Dumps the text as a quoted, escaped JSON string: the label ab"c becomes "ab\"c", quotes
// included.
std::string json_text(std::string_view text) { return nlohmann::json(text).dump(); }

class library_scripts final : public page_script_source {
 public:
  std::string marker() const override { return std::string(marker_and_bridge); }

  std::string transport() const override { return std::string(page_scripts::transport); }

  std::string labels(std::string_view window_label, std::string_view webview_label) const override {
    return filled(page_labels,
                  {{window_label_slot, json_text(window_label)}, {webview_label_slot, json_text(webview_label)}});
  }

  std::vector<std::string> core(bool freeze_object_prototype, bool global_page_api,
                                std::string_view origin) const override {
    // The prototype freeze, when asked for, goes before the bridge, and the page API after it, in
    // the order the source promises.
    std::vector<std::string> scripts;
    if (freeze_object_prototype) scripts.emplace_back(freeze_prototype);
    scripts.push_back(filled(core_bridge, {{protocol_form_slot, json_text(protocol_form_for_origin(origin))}}));
    if (global_page_api) scripts.emplace_back(page_api);
    return scripts;
  }

  std::vector<std::string> shell_world(std::string_view page_call_key,
                                       std::string_view message_handler) const override {
    return {filled(transport_world, {{page_call_key_slot, json_text(page_call_key)},
                                     {message_handler_slot, json_text(message_handler)}})};
  }
};

}  // namespace

std::string_view protocol_form_for_origin(std::string_view origin) {
  if (origin.starts_with("https://")) return "https";
  if (origin.starts_with("http://")) return "http";
  return "own_scheme";
}

std::shared_ptr<const page_script_source> library_source() {
  // A function-local static is built once, with its first construction thread-safe, and every
  // caller shares that one object.
  static const auto source = std::make_shared<const library_scripts>();
  return source;
}

}  // namespace zs::page_scripts
