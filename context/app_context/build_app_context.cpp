// The context is built in one fixed order, step after step; the order decides
// which bad build-time value, if any, is reported first.
#include <filesystem>
#include <string>
#include <utility>

#include "context/access/launcher_capability.hpp"
#include "context/app_context/app_context.hpp"
#include "context/app_context/app_identifier.hpp"
#include "context/app_context/unwrap.hpp"
#include "context/assets/asset_table.hpp"
#include "context/catalogue/permission_catalogue.hpp"
#include "context/icons/icon_data.hpp"
#include "window_shell/core/url/url.hpp"
#include "zs/page_scripts.hpp"

namespace zolvi {
namespace {

constexpr std::string_view package_authors = "Zolvi Team";
constexpr std::string_view package_description = "A Zolvi App";
constexpr std::string_view build_package_name = "zolvi_pc_2";

// main shows the welcome page: centred, fixed in size, without developer
// tools; every other setting keeps its default.
zs::window_settings main_window() {
  zs::window_settings main;
  main.label = "main";
  main.create = true;
  main.url = zs::application_path{"index.html"};
  main.center = true;
  main.width = 900;
  main.height = 600;
  main.resizable = false;
  main.maximizable = false;
  main.title = default_window_title;
  main.devtools = false;
  return main;
}

}  // namespace

app_context build_app_context() { return build_app_context(context_build_texts{}); }

app_context build_app_context(const context_build_texts& texts) {
  // 1. Identity.
  app_identity identity;
  identity.product_name = "ZOLVI";
  identity.version = "1.0.0";
  identity.identifier = app_identifier;

  // 2. The window list: only main.
  std::vector<zs::window_settings> windows;
  windows.push_back(main_window());

  // 3. Security: the policy text is kept as configured; it is split per page.
  security_settings security;
  security.content_security_policy = csp_policy{std::string("http://** https://**")};

  // 4. The development address.
  build_settings build;
  build.dev_url = unwrap(zs::parse_url(texts.dev_url));

  // 5. The front-end directory.
  build.frontend_dir = frontend_directory{std::filesystem::path("../dist")};

  // 6. The bundle icon list.
  bundle_settings bundle;
  bundle.bundle_active = true;
  bundle.bundle_targets = bundle_target_set{};  // every package kind
  bundle.icons = {"icons/32x32.png",      "icons/128x128.png", "icons/logo.icns",
                  "icons/128x128@2x.png", "icons/128x128.ico", "icons/icon.ico"};

  // 7. The rest of the configuration: the packaging sections at their
  // defaults, with their empty file maps, and no plug-in settings.
  bundle.windows = windows_bundle_settings{};
  bundle.linux_packages = linux_bundle_settings{};
  bundle.macos = macos_bundle_settings{};
  bundle.ios = ios_bundle_settings{};
  bundle.android = android_bundle_settings{};
  app_config config;
  config.identity = std::move(identity);
  config.windows = std::move(windows);
  config.security = std::move(security);
  config.tray_icon = std::nullopt;
  config.global_page_api = true;
  config.build = std::move(build);
  config.bundle = std::move(bundle);
  config.plugin_settings = {};

  // 8. The asset table's record.
  std::unique_ptr<zs::asset_provider> assets = new_embedded_asset_table();

  // 9. The package record.
  package_record package;
  package.name = "ZOLVI";
  {
    const std::string version_text(texts.package_version);
    package.version = unwrap(parse_version(version_text));
  }
  package.authors = package_authors;
  package.description = package_description;
  package.build_package_name = build_package_name;

  // 10. The permission catalogue.
  zs::permission_catalogue catalogue = build_permission_catalogue();

  // 11. The resolved access list.
  zs::resolved_access_list access_list = build_resolved_access_list(catalogue);

  // 12. The access authority, from the catalogue and the access list.
  zs::access_authority access = zs::new_access_authority(std::move(catalogue), std::move(access_list));

  // 13. The finished record.
  const auto scripts = zs::page_scripts::plugin_page_scripts();
  return app_context{
      .config = std::move(config),
      .package = std::move(package),
      .app_icon = std::nullopt,
      .standard_window_icon = icon_image(std::span<const std::uint8_t>(icons::window_icon_rgba),
                                         icons::window_icon_size, icons::window_icon_size),
      .assets = std::move(assets),
      .access = std::move(access),
      .plugin_scripts = std::vector<std::string_view>(scripts.begin(), scripts.end()),
  };
}

}  // namespace zolvi
