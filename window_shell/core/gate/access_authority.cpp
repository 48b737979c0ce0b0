/*
 * Judges platform command calls against the resolved grant and refusal maps, and builds and
 * compares authorities. `new_access_authority` moves the list's maps in and gives every command
 * scope id an empty cache slot. `check_command_access` looks at refusals before grants and returns
 * copies of the grants that admit the call. Equality ignores both caches and compares grants by
 * the texts their patterns were compiled from.
 */
#include "window_shell/core/gate/access_authority.hpp"

#include <algorithm>

namespace zs {

namespace {

// Equal when the lists have the same length and the same texts position by position; the same
// patterns in another order are unequal.
bool same_texts(const zs::label_patterns& a, const zs::label_patterns& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return x.text() == y.text(); });
}

}  // namespace

// An origin compares by whether it is local and by its pattern text, not by its compiled pattern.
bool same_grant(const command_grant& a, const command_grant& b) {
  return a.scope_id == b.scope_id && same_texts(a.window_patterns, b.window_patterns) &&
         same_texts(a.webview_patterns, b.webview_patterns) && a.call_origin.is_local() == b.call_origin.is_local() &&
         a.call_origin.pattern_text == b.call_origin.pattern_text;
}

bool same_grants(const command_grant_map& a, const command_grant_map& b) {
  // Both maps are walked in their own order; keys and grant lists must match position by position.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.first == y.first &&
           std::equal(x.second.begin(), x.second.end(), y.second.begin(), y.second.end(), same_grant);
  });
}

// `command_scope_cache` and `global_scope_cache` take no part in the comparison.
bool access_authority::operator==(const access_authority& other) const {
  return command_scopes == other.command_scopes && global_scopes == other.global_scopes &&
         permission_catalogue == other.permission_catalogue && same_grants(granted_commands, other.granted_commands) &&
         same_grants(refused_commands, other.refused_commands);
}

std::optional<std::vector<command_grant>> access_authority::check_command_access(std::string_view command_key,
                                                                                 std::string_view window_label,
                                                                                 std::string_view webview_label,
                                                                                 const page_origin& origin) const {
  // A refusal that applies to the page wins before any grant is looked at.
  if (auto refused = refused_commands.find(command_key); refused != refused_commands.end()) {
    // A refusal applies when its origin matches alone; its window and web view patterns are not
    // consulted, unlike a grant's `admits`.
    for (const auto& grant : refused->second) {
      if (zs::origin_matches(grant.call_origin, origin)) return std::nullopt;
    }
  }
  auto granted = granted_commands.find(command_key);
  // A key with no grants gives nullopt, the same answer as a refusal.
  if (granted == granted_commands.end()) return std::nullopt;
  // Each admitting grant is copied once, into a list made on the first one
  // and big enough for all (a key has a handful of grants).
  const auto& grants = granted->second;
  std::optional<std::vector<command_grant>> kept;
  for (const auto& grant : grants) {
    if (!grant.admits(window_label, webview_label, origin)) continue;
    // `kept` stays nullopt when no grant admits the call. For example, with three grants of which
    // the second and third admit, the result holds those two, in order, with room for three.
    if (!kept) kept.emplace().reserve(grants.size());
    kept->push_back(grant);
  }
  return kept;
}

bool access_authority::has_app_command_manifest() const {
  return permission_catalogue.contains(app_command_manifest_key);
}

const resolved_scope* access_authority::global_scope(std::string_view plugin_name) const {
  auto found = global_scopes.find(plugin_name);
  // The pointer points into `global_scopes` and stays valid while the authority's maps are
  // unchanged.
  return found == global_scopes.end() ? nullptr : &found->second;
}

access_authority new_access_authority(permission_catalogue catalogue, resolved_access_list list) {
  access_authority out;
  out.command_scopes = std::move(list.command_scopes);
  out.global_scopes = std::move(list.global_scopes);
  // Every command scope id gets an empty slot up front; `global_scope_cache` starts empty.
  for (const auto& [id, scope] : out.command_scopes) out.command_scope_cache.emplace(id, std::nullopt);
  out.permission_catalogue = std::move(catalogue);
  out.granted_commands = std::move(list.granted_commands);
  out.refused_commands = std::move(list.refused_commands);
  return out;
}

std::optional<std::vector<command_grant>> check_command_access(const access_authority& authority,
                                                               std::string_view command_key,
                                                               std::string_view window_label,
                                                               std::string_view webview_label,
                                                               const page_origin& origin) {
  // Forwards to the member, so callers holding only a `const access_authority&` get the same
  // answer.
  return authority.check_command_access(command_key, window_label, webview_label, origin);
}

}  // namespace zs
