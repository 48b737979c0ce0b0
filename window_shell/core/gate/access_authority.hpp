// The resolved access list and the authority that judges every page call of a
// platform command with it. Both are fixed when the context is built and never
// change afterwards.
#pragma once
#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/core/gate/access_gate.hpp"
#include "window_shell/core/gate/command_grant.hpp"
#include "window_shell/core/gate/permission_catalogue.hpp"
#include "window_shell/core/gate/resolved_scope.hpp"

namespace zs {

// Command key -> its grants, in order.
using command_grant_map = ordered_map<std::vector<command_grant>>;

struct resolved_access_list {
  command_grant_map granted_commands;
  command_grant_map refused_commands;
  std::map<std::uint64_t, resolved_scope> command_scopes;
  ordered_map<resolved_scope> global_scopes;  // by plug-in name
};

// The catalogue entry that would hold the application's own commands; without
// it, names without the plug-in prefix go unjudged.
inline constexpr std::string_view app_command_manifest_key = "__app-acl__";

// A plug-in's own form of scope values, kept once it has read them.
using scope_cache_slot = std::optional<std::any>;

class access_authority : public command_access {
 public:
  std::map<std::uint64_t, resolved_scope> command_scopes;
  ordered_map<resolved_scope> global_scopes;
  std::map<std::uint64_t, scope_cache_slot> command_scope_cache;
  ordered_map<std::any> global_scope_cache;
  zs::permission_catalogue permission_catalogue;
  command_grant_map granted_commands;
  command_grant_map refused_commands;

  std::optional<std::vector<command_grant>> check_command_access(std::string_view command_key,
                                                                 std::string_view window_label,
                                                                 std::string_view webview_label,
                                                                 const page_origin& origin) const override;
  bool has_app_command_manifest() const override;
  const resolved_scope* global_scope(std::string_view plugin_name) const override;

  // Equal in everything but the caches; grants compare by their pattern texts.
  bool operator==(const access_authority& other) const;
};

// Takes both by value; the maps are moved in.
access_authority new_access_authority(permission_catalogue catalogue, resolved_access_list list);

// The grants that admit the call, copied, in order; nullopt when refused.
std::optional<std::vector<command_grant>> check_command_access(const access_authority& authority,
                                                               std::string_view command_key,
                                                               std::string_view window_label,
                                                               std::string_view webview_label,
                                                               const page_origin& origin);

// Grants compare by what they were compiled from.
bool same_grant(const command_grant& a, const command_grant& b);
bool same_grants(const command_grant_map& a, const command_grant_map& b);

}  // namespace zs
