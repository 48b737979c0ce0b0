/*
 * Expands a capability into a resolved access list. `expander` walks permission references through
 * the catalogue, recursing into sets, and collects allowed and refused command keys and
 * per-plug-in scope entries. Every allowed or refused key then gets one grant per origin, local
 * first and then each remote pattern, each with freshly compiled window and web view patterns. Any
 * bad pattern or unknown reference throws `unwrap_failure`.
 */
#include "window_shell/core/gate/capability.hpp"

#include <algorithm>
#include <set>

#include "window_shell/core/base/result.hpp"

namespace zs {

namespace {

// What the capability's references come to: the command keys it allows and
// refuses, and scope values by plug-in name.
struct expansion {
  // Sorted sets: a key reached twice is kept once, and keys come out in sorted order.
  std::set<std::string, std::less<>> allowed;
  std::set<std::string, std::less<>> refused;
  ordered_map<resolved_scope> scopes;
};

// Drops a leading "core:", so "core:window" gives "window"; other keys are unchanged.
std::string plugin_name(std::string_view plugin_key) {
  constexpr std::string_view core = "core:";
  if (plugin_key.starts_with(core)) plugin_key.remove_prefix(core.size());
  return std::string(plugin_key);
}

class expander {
 public:
  explicit expander(const permission_catalogue& catalogue) : catalogue_(catalogue) {}

  void reference(std::string_view ref, std::string_view own_plugin) {
    // Members of a set are resolved with the set's plug-in as `own_plugin`; top-level references
    // pass an empty one.
    auto [plugin, identifier] = split_permission_reference(ref, own_plugin);
    std::string whole = std::string(plugin) + ":" + std::string(identifier);
    // A permission is looked up before a set, so a name that is both resolves as the permission.
    if (const permission* p = find_permission(catalogue_, plugin, identifier)) {
      // Reached again through another set, it adds nothing new; its scope
      // entries must not be listed twice.
      if (seen_permissions_.insert(whole).second) add(plugin, *p);
      return;
    }
    if (const permission_set* set = find_permission_set(catalogue_, plugin, identifier)) {
      // A set that names itself, directly or not, adds nothing the second time.
      if (!open_sets_.insert(whole).second) return;
      // `open_sets_` holds only the sets on the current path. A set reached again by another path
      // is expanded again, and `seen_permissions_` keeps its permissions from being added twice.
      for (const auto& member : set->members) reference(member, plugin);
      open_sets_.erase(whole);
      return;
    }
    // Neither a permission nor a set: the whole expansion fails with the qualified name.
    throw zs::unwrap_failure("unknown permission \"" + whole + "\"");
  }

  expansion take() { return std::move(out_); }

 private:
  void add(std::string_view plugin, const permission& p) {
    for (const auto& c : p.commands_allowed) out_.allowed.insert(command_key_for(plugin, c));
    for (const auto& c : p.commands_denied) out_.refused.insert(command_key_for(plugin, c));
    // Scope entries are taken only from permissions that name no commands; a permission with
    // commands contributes no scope. Entries are appended in walk order.
    if (p.commands_allowed.empty() && p.commands_denied.empty() && (p.scope_allowed || p.scope_denied)) {
      // `operator[]` creates the plug-in's empty scope on first use.
      auto& scope = out_.scopes[plugin_name(plugin)];
      if (p.scope_allowed) {
        scope.allowed_entries.insert(scope.allowed_entries.end(), p.scope_allowed->begin(), p.scope_allowed->end());
      }
      if (p.scope_denied) {
        scope.refused_entries.insert(scope.refused_entries.end(), p.scope_denied->begin(), p.scope_denied->end());
      }
    }
  }

  const permission_catalogue& catalogue_;
  std::set<std::string> open_sets_;
  std::set<std::string> seen_permissions_;
  expansion out_;
};

// Turns a failed result into `unwrap_failure` carrying its text.
template <typename T>
T unwrap(zs::result<T> r) {
  if (!r.ok()) throw zs::unwrap_failure(r.failure().text);
  return std::move(r).value();
}

std::vector<zs::glob_pattern> compile_labels(const std::vector<std::string>& texts) {
  std::vector<zs::glob_pattern> out;
  out.reserve(texts.size());
  for (const auto& t : texts) out.push_back(unwrap(zs::compile_glob_pattern(t)));
  return out;
}

}  // namespace

resolved_access_list resolve_capability(const capability& cap, const permission_catalogue& catalogue) {
  expander walk(catalogue);
  for (const auto& ref : cap.permissions) walk.reference(ref, {});
  expansion reached = walk.take();

  std::vector<std::string> windows = cap.windows;
  // Window patterns are sorted, so each grant lists them in sorted order whatever the capability's
  // order; web view patterns keep their given order.
  std::sort(windows.begin(), windows.end());

  // Remote patterns are compiled once and shared by every grant that names
  // them; label patterns are cheap and each grant compiles its own.
  std::vector<zs::call_origin> origins;
  // For example, local plus two remote patterns give every key three grants, local first.
  if (cap.local) origins.push_back(zs::call_origin::local());
  for (const auto& text : cap.remote_urls) {
    origins.push_back(zs::call_origin::remote(text, unwrap(zs::parse_remote_page_pattern(text))));
  }
  auto grant_sequence = [&] {
    std::vector<command_grant> grants;
    grants.reserve(origins.size());
    for (const auto& origin : origins) {
      // Each grant is built with no scope id.
      grants.push_back(command_grant{std::nullopt, compile_labels(windows), compile_labels(cap.webviews), origin});
    }
    return grants;
  };

  resolved_access_list list;
  // When there is no origin at all, each allowed key gets an empty grant list and so admits
  // nothing.
  for (const auto& key : reached.allowed) list.granted_commands.emplace(key, grant_sequence());
  for (const auto& key : reached.refused) list.refused_commands.emplace(key, grant_sequence());
  list.global_scopes = std::move(reached.scopes);
  return list;
}

}  // namespace zs
