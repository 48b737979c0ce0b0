/*
 * Splits permission references, builds command keys, and looks up plug-ins, permissions and sets
 * in the catalogue. The lookups return pointers into the catalogue's maps, which stay valid until
 * the entry is erased or the catalogue destroyed.
 */
#include "window_shell/core/gate/permission_catalogue.hpp"

namespace zs {

permission_reference split_permission_reference(std::string_view reference, std::string_view own_plugin) {
  // Splitting at the last colon keeps plug-in keys with colons whole: "core:path:default" gives
  // plug-in "core:path" and identifier "default".
  const auto colon = reference.rfind(':');
  if (colon == std::string_view::npos) return {own_plugin, reference};
  return {reference.substr(0, colon), reference.substr(colon + 1)};
}

std::string command_key_for(std::string_view plugin, std::string_view command) {
  constexpr std::string_view core_prefix = "core:";
  // For example, plug-in "core:window" with command "close" gives "plugin:window|close", while
  // "opener" keeps its key whole.
  if (plugin.starts_with(core_prefix)) plugin.remove_prefix(core_prefix.size());
  std::string key = "plugin:";
  key.append(plugin).append("|").append(command);
  return key;
}

const plugin_manifest* find_plugin(const permission_catalogue& catalogue, std::string_view plugin) {
  auto it = catalogue.find(plugin);
  return it == catalogue.end() ? nullptr : &it->second;
}

const permission* find_permission(const permission_catalogue& catalogue, std::string_view plugin,
                                  std::string_view identifier) {
  const plugin_manifest* manifest = find_plugin(catalogue, plugin);
  if (!manifest) return nullptr;
  auto it = manifest->permissions.find(identifier);
  return it == manifest->permissions.end() ? nullptr : &it->second;
}

const permission_set* find_permission_set(const permission_catalogue& catalogue, std::string_view plugin,
                                          std::string_view identifier) {
  const plugin_manifest* manifest = find_plugin(catalogue, plugin);
  if (!manifest) return nullptr;
  // The default set is checked first, so a named set with the same identifier is never returned.
  if (manifest->default_set && identifier == manifest->default_set->identifier) return &*manifest->default_set;
  auto it = manifest->named_sets.find(identifier);
  return it == manifest->named_sets.end() ? nullptr : &it->second;
}

}  // namespace zs
