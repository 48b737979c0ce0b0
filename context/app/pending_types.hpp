// Stand-ins for records that other parts of the context provide. Each goes
// away when the real header lands; nothing outside this folder includes it.
#pragma once
#include <optional>
#include <string>

#include "context/catalogue/permission_catalogue.hpp"

namespace zolvi {

// An absolute address, kept as its text until the URL parser is wired in.
using absolute_url = std::string;

struct window_settings {
  std::string label = "main";
  bool create = true;
  std::string url = "index.html";
  bool center = false;
  double width = 800;
  double height = 600;
  bool resizable = true;
  bool maximizable = true;
  std::optional<std::string> title;
  std::optional<bool> devtools;
  bool operator==(const window_settings&) const = default;
};

struct asset_table {
  bool operator==(const asset_table&) const = default;
};

struct access_authority {
  permission_catalogue catalogue;
  bool operator==(const access_authority&) const = default;
};

}  // namespace zolvi
