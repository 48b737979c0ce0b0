// The shape of the permissions that the window shell's plug-ins publish, with
// their default sets: what a capability can name, and which command each
// permission allows or refuses. The application fills it in at build time; the
// access authority keeps it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zs {

// Every map here is ordered by its key compared byte by byte, ascending; the
// transparent comparator lets readers look up with string views.
template <typename V>
using ordered_map = std::map<std::string, V, std::less<>>;

enum class target_platform { windows, linux_desktop, macos, android, ios };

struct permission {
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> commands_allowed;
  std::vector<std::string> commands_denied;
  std::optional<std::vector<nlohmann::json>> scope_allowed;
  std::optional<std::vector<nlohmann::json>> scope_denied;
  std::optional<std::vector<target_platform>> target_platforms;
  std::optional<std::uint64_t> version;  // never 0 when present

  bool operator==(const permission&) const = default;
};

struct permission_set {
  std::string identifier;
  std::string description;
  // Permission references in the order given: a bare identifier of the same
  // plug-in ("allow-close") or a qualified one ("core:path:default").
  std::vector<std::string> members;

  bool operator==(const permission_set&) const = default;
};

struct plugin_manifest {
  std::optional<permission_set> default_set;
  ordered_map<permission> permissions;
  ordered_map<permission_set> named_sets;
  std::optional<nlohmann::json> scope_schema;

  bool operator==(const plugin_manifest&) const = default;
};

// Plug-in key ("core", "core:window", "opener", ...) -> manifest.
using permission_catalogue = ordered_map<plugin_manifest>;

// The "core:app" command that answers the window shell's own version. Its key,
// "plugin:app|shell_version", sorts between "plugin:app|name" and
// "plugin:app|version", as the other app keys expect.
inline constexpr std::string_view framework_version_command = "shell_version";

// A permission reference split into plug-in key and identifier. Plug-in keys
// contain ":" themselves, so the identifier is what follows the last ":"; a
// bare identifier belongs to own_plugin.
struct permission_reference {
  std::string_view plugin;
  std::string_view identifier;
  bool operator==(const permission_reference&) const = default;
};
permission_reference split_permission_reference(std::string_view reference, std::string_view own_plugin);

// The key under which pages call a plug-in's command: "plugin:" + the plug-in
// key without a leading "core:" + "|" + command.
std::string command_key_for(std::string_view plugin, std::string_view command);

// Lookups; nullptr when the plug-in or the identifier is unknown. A set is
// found under "default" or among the named sets.
const plugin_manifest* find_plugin(const permission_catalogue& catalogue, std::string_view plugin);
const permission* find_permission(const permission_catalogue& catalogue, std::string_view plugin,
                                  std::string_view identifier);
const permission_set* find_permission_set(const permission_catalogue& catalogue, std::string_view plugin,
                                          std::string_view identifier);

}  // namespace zs
