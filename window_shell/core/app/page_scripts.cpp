/*
 * Assembles the ordered script lists installed in a page from a page_script_source, dropping empty
 * texts, and supplies the shell's minimal source as one shared instance. compose_startup_scripts
 * takes the marker, transport, labels and core scripts, then the plug-in scripts;
 * compose_shell_world_scripts takes the source's shell-world scripts built from the call key and
 * the message handler name.
 */
#include "window_shell/core/app/page_scripts.hpp"

#include <nlohmann/json.hpp>

namespace zs {

std::vector<std::string> compose_startup_scripts(const page_script_source& source, const page_script_inputs& inputs,
                                                 const std::vector<std::string>& plugin_startup_scripts,
                                                 const std::vector<std::string>& configured_plugin_scripts) {
  std::vector<std::string> scripts;
  // Empty texts are skipped, so a source with no transport or core scripts adds nothing for those
  // groups.
  auto add = [&](std::string script) {
    if (!script.empty()) scripts.push_back(std::move(script));
  };
  add(source.marker());
  add(source.transport());
  add(source.labels(inputs.window_label, inputs.webview_label));
  for (auto& script : source.core(inputs.freeze_object_prototype, inputs.global_page_api, inputs.origin))
    add(std::move(script));
  for (const auto& script : plugin_startup_scripts) add(script);
  for (const auto& script : configured_plugin_scripts) add(script);
  return scripts;
}

std::vector<std::string> compose_shell_world_scripts(const page_script_source& source,
                                                     const page_script_inputs& inputs) {
  std::vector<std::string> scripts;
  for (auto& script : source.shell_world(inputs.page_call_key, inputs.message_handler))
    if (!script.empty()) scripts.push_back(std::move(script));
  return scripts;
}

namespace {

class shell_source final : public page_script_source {
 public:
  // Defines the shell flag and, unless a bridge object already exists, an empty bridge with
  // plugin_values; defineProperty without flags makes both read-only.
  std::string marker() const override {
    return "Object.defineProperty(window,'__ZOLVI_SHELL__',{value:true});"
           "if(!window.__ZOLVI_BRIDGE__){Object.defineProperty(window,'__ZOLVI_BRIDGE__',"
           "{value:{plugin_values:{}}});}";
  }
  std::string transport() const override { return {}; }
  std::string labels(std::string_view window_label, std::string_view webview_label) const override {
    // The labels go through JSON so any quotes in them stay valid script; the frozen object is
    // fixed on the bridge.
    const auto labels = nlohmann::json{{"window", window_label}, {"webview", webview_label}};
    return "Object.defineProperty(window.__ZOLVI_BRIDGE__,'page_labels',{value:Object.freeze(" + labels.dump() + ")});";
  }
  std::vector<std::string> core(bool, bool, std::string_view) const override { return {}; }
};

}  // namespace

std::shared_ptr<const page_script_source> shell_page_scripts() {
  // Made once, on the first call, and shared by every caller.
  static const auto source = std::make_shared<const shell_source>();
  return source;
}

}  // namespace zs
