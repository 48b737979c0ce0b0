/*
 * Admits or refuses page calls before dispatch. The origin is decided from the page address
 * against the program's own origin. The authority is then asked, under the gate's lock, for the
 * admitting grants and whether an application manifest exists. A judged command without grants is
 * refused with the ACL error text.
 */
#include "window_shell/core/gate/access_gate.hpp"

namespace zs {

std::string not_allowed_by_acl(std::string_view command_key) {
  return "Command " + std::string(command_key) + " not allowed by ACL";
}

result<gate_pass> access_gate::admit(const page_call_site& call) const {
  return admit(call, decide_page_origin(call.page_address, own_));
}

result<gate_pass> access_gate::admit(const page_call_site& call, const page_origin& origin) const {
  std::optional<std::vector<command_grant>> grants;
  bool app_manifest = false;
  {
    // The lock covers only the two queries; the grants come out as copies.
    std::lock_guard hold(lock_);
    grants = authority_.check_command_access(call.command_key, call.window_label, call.webview_label, origin);
    app_manifest = authority_.has_app_command_manifest();
  }
  // For example, "plugin:fs|read" with no grants is refused. An unprefixed command with no
  // application manifest passes with nullopt grants. The channel fetch always passes.
  bool judged = call.command_key.starts_with(plugin_command_prefix) || app_manifest;
  if (judged && call.command_key != channel_fetch_command && !grants) {
    return error{not_allowed_by_acl(call.command_key)};
  }
  return gate_pass{std::move(grants)};
}

std::optional<resolved_scope> access_gate::global_scope(std::string_view plugin_name) const {
  std::lock_guard hold(lock_);
  const resolved_scope* scope = authority_.global_scope(plugin_name);
  if (!scope) return std::nullopt;
  // Returns a copy, so the caller holds nothing that depends on the lock.
  return *scope;
}

}  // namespace zs
