// The security section of the configuration: the content-security policy the
// platform serves pages under, and the switches around it.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace zolvi {

// Directive name -> its sources, in order.
using csp_directive_map = std::map<std::string, std::vector<std::string>>;

// Either one policy text, kept as configured and split anew for every page, or
// a directive map.
using csp_policy = std::variant<std::string, csp_directive_map>;

// A flag (true: never add to any directive) or the directives not to add to.
using csp_additions_switch = std::variant<bool, std::vector<std::string>>;

struct file_protocol_settings {
  bool enabled = false;
  std::vector<std::string> allowed_paths;
  bool operator==(const file_protocol_settings&) const = default;
};

struct plain_pages {
  bool operator==(const plain_pages&) const = default;
};
struct isolated_pages {
  std::filesystem::path isolation_dir;
  bool operator==(const isolated_pages&) const = default;
};
using page_isolation_mode = std::variant<plain_pages, isolated_pages>;

struct security_settings {
  std::optional<csp_policy> content_security_policy;
  std::optional<csp_policy> dev_content_security_policy;
  bool freeze_object_prototype = false;
  csp_additions_switch csp_additions_disabled = false;
  file_protocol_settings file_protocol;
  page_isolation_mode page_isolation = plain_pages{};
  std::vector<nlohmann::json> capability_list;  // the access rules come compiled instead
  std::optional<std::map<std::string, std::string>> response_headers;

  bool operator==(const security_settings&) const = default;
};

// The configured policy as a fresh directive map: a text is split at every
// ";", each piece trimmed and split at single blanks; its first word names the
// directive, the rest are its sources; a later directive of the same name
// replaces an earlier one. A map is copied unchanged.
csp_directive_map csp_directives(const csp_policy& policy);

// Whether the platform may add its own sources to the named directive.
bool csp_additions_allowed(const csp_additions_switch& disabled, std::string_view directive);

// The map as a header value: "name src src; name src".
std::string write_csp(const csp_directive_map& directives);

}  // namespace zolvi
