// The gate every page call passes before it is dispatched. It does not know
// how the capability set is built; it asks a command_access for the grants
// that admit a call and refuses plug-in commands that have none.
#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "window_shell/core/base/result.hpp"
#include "window_shell/core/gate/command_grant.hpp"
#include "window_shell/core/gate/local_origin.hpp"
#include "window_shell/core/gate/resolved_scope.hpp"

namespace zs {

// Plug-in commands are called as "plugin:" + plug-in name + "|" + command.
inline constexpr std::string_view plugin_command_prefix = "plugin:";

// The shell's own command that fetches data a host-side channel has queued
// for the page. It carries no capability of its own, so the gate lets it
// through unchecked.
inline constexpr std::string_view channel_fetch_command = "plugin:__ZOLVI_CHANNEL__|fetch";

class command_access {
 public:
  virtual ~command_access() = default;
  // The grants that admit the call, in order, or nullopt when it is refused.
  virtual std::optional<std::vector<command_grant>> check_command_access(std::string_view command_key,
                                                                         std::string_view window_label,
                                                                         std::string_view webview_label,
                                                                         const page_origin& origin) const = 0;
  // Whether the capability set also covers the application's own commands
  // (names without the plug-in prefix).
  virtual bool has_app_command_manifest() const = 0;
  // A plug-in's scope values, or nullptr when it has none.
  virtual const resolved_scope* global_scope(std::string_view plugin_name) const = 0;
};

std::string not_allowed_by_acl(std::string_view command_key);

struct gate_pass {
  // nullopt for calls that no grant had to admit (the application's own
  // commands, the channel fetch).
  std::optional<std::vector<command_grant>> matched_grants;
};

struct page_call_site {
  std::string_view command_key;
  std::string_view window_label;
  std::string_view webview_label;
  const url& page_address;
};

// Holds the authority behind its one lock for the life of the application.
// The lock is taken only for the check; grants leave as copies.
class access_gate {
 public:
  access_gate(const command_access& authority, own_origin own) : authority_(authority), own_(std::move(own)) {}

  const own_origin& own() const { return own_; }

  // The refusal's error text is what the page receives.
  result<gate_pass> admit(const page_call_site& call) const;
  result<gate_pass> admit(const page_call_site& call, const page_origin& origin) const;

  // A copy of a plug-in's scope values, or nullopt when it has none.
  std::optional<resolved_scope> global_scope(std::string_view plugin_name) const;

 private:
  const command_access& authority_;
  own_origin own_;
  mutable std::mutex lock_;
};

}  // namespace zs
