// The security section of the configuration: the content-security policy the
// platform serves pages under, and the switches around it.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "window_shell/core/assets/csp_policy.hpp"

namespace zolvi {

// The policy (one text, kept as configured and split anew for every served
// page, or a directive map) and the switch for the platform's additions to it
// are the asset protocol's own types.
using zs::csp_policy;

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
  zs::csp_additions_disabled csp_additions_disabled = false;
  file_protocol_settings file_protocol;
  page_isolation_mode page_isolation = plain_pages{};
  std::vector<nlohmann::json> capability_list;  // the access rules come compiled instead
  std::optional<std::map<std::string, std::string>> response_headers;

  bool operator==(const security_settings&) const = default;
};

}  // namespace zolvi
