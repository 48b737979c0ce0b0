// How the front end is built and where windows with an application path load
// their pages from.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "window_shell/core/url/url.hpp"

namespace zolvi {

// Where the front end comes from: a development server address, a directory
// of built files, or a list of files. Only the address kind changes where
// pages load from; the others are served from the asset table.
struct frontend_address {
  zs::url address;
  bool operator==(const frontend_address& other) const { return address.href() == other.address.href(); }
};
struct frontend_directory {
  std::filesystem::path directory;
  bool operator==(const frontend_directory&) const = default;
};
struct frontend_files {
  std::vector<std::filesystem::path> files;
  bool operator==(const frontend_files&) const = default;
};
using frontend_source = std::variant<frontend_address, frontend_directory, frontend_files>;

struct build_settings {
  std::optional<zs::url> dev_url;  // parsed when the context is built
  std::optional<frontend_source> frontend_dir;
  std::optional<std::string> runner;
  std::optional<std::string> before_dev_command;
  std::optional<std::string> before_build_command;
  std::optional<std::string> before_bundle_command;
  std::optional<std::vector<std::string>> features;

  // Addresses compare by their serialization.
  bool operator==(const build_settings& other) const;
};

}  // namespace zolvi
