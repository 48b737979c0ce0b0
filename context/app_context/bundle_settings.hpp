// How the program is packaged. The running launcher reads none of it; it is
// kept so the configuration is complete.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zolvi {

enum class bundle_kind { deb, rpm, appimage, msi, nsis, app, dmg };

// Either every package kind or the listed ones.
struct bundle_target_set {
  bool all = true;
  std::vector<bundle_kind> kinds;
  bool operator==(const bundle_target_set&) const = default;
};

// Path inside the package -> source file.
using extra_files = std::map<std::string, std::filesystem::path>;

struct package_scripts {
  std::optional<std::filesystem::path> pre_install, post_install, pre_remove, post_remove;
  bool operator==(const package_scripts&) const = default;
};

struct deb_settings {
  std::vector<std::string> depends;
  extra_files files;
  package_scripts scripts;
  bool operator==(const deb_settings&) const = default;
};

struct rpm_settings {
  std::string release = "1";
  std::uint32_t epoch = 0;
  std::vector<std::string> depends;
  extra_files files;
  package_scripts scripts;
  bool operator==(const rpm_settings&) const = default;
};

struct appimage_settings {
  bool bundle_media_framework = false;
  extra_files files;
  bool operator==(const appimage_settings&) const = default;
};

struct linux_bundle_settings {
  deb_settings deb;
  rpm_settings rpm;
  appimage_settings appimage;
  bool operator==(const linux_bundle_settings&) const = default;
};

struct point {
  std::uint32_t x = 0, y = 0;
  bool operator==(const point&) const = default;
};

struct disk_image_settings {
  std::uint32_t window_width = 660;
  std::uint32_t window_height = 400;
  point app_position{180, 170};
  point applications_folder_position{480, 170};
  bool operator==(const disk_image_settings&) const = default;
};

struct macos_bundle_settings {
  std::string minimum_system_version = "10.13";
  disk_image_settings disk_image;
  bool hardened_runtime = true;
  extra_files files;
  std::optional<std::string> signing_identity;
  std::optional<std::filesystem::path> entitlements;
  bool operator==(const macos_bundle_settings&) const = default;
};

enum class webview_install_mode { download_bootstrapper, embed_bootstrapper, offline_installer, skip };

struct windows_bundle_settings {
  std::optional<std::string> digest_algorithm;
  std::optional<std::string> certificate_thumbprint;
  std::optional<std::string> timestamp_url;
  std::optional<std::string> sign_command;
  bool timestamp_protocol = false;
  bool allow_downgrades = true;
  webview_install_mode webview_install = webview_install_mode::download_bootstrapper;
  bool webview_install_silent = true;
  bool operator==(const windows_bundle_settings&) const = default;
};

struct ios_bundle_settings {
  std::string minimum_system_version = "13.0";
  bool operator==(const ios_bundle_settings&) const = default;
};

struct android_bundle_settings {
  std::uint32_t min_sdk_version = 24;
  std::optional<std::uint32_t> version_code;
  bool operator==(const android_bundle_settings&) const = default;
};

struct bundle_settings {
  bool bundle_active = false;
  bundle_target_set bundle_targets;
  std::vector<std::filesystem::path> icons;
  std::vector<std::filesystem::path> resources;
  std::vector<std::string> file_associations;
  std::optional<std::string> publisher, homepage, copyright, license, category;
  std::optional<std::filesystem::path> license_file;
  std::optional<std::string> short_description, long_description;
  std::vector<std::filesystem::path> external_binaries;
  bool use_local_tools_dir = false;
  bool create_updater_artifacts = false;
  windows_bundle_settings windows;
  linux_bundle_settings linux_packages;
  macos_bundle_settings macos;
  ios_bundle_settings ios;
  android_bundle_settings android;
  bool operator==(const bundle_settings&) const = default;
};

}  // namespace zolvi
