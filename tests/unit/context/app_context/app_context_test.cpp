#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "context/app_context/app_context.hpp"
#include "context/icons/icon_data.hpp"

namespace {

using zolvi::app_context;

const app_context& context() {
  static const app_context built = zolvi::build_app_context();
  return built;
}

// One row per configured value: what it is called and whether the built
// context holds it.
struct setting_case {
  const char* name;
  std::function<bool(const app_context&)> holds;
};

void PrintTo(const setting_case& c, std::ostream* out) { *out << c.name; }

class context_settings : public testing::TestWithParam<setting_case> {};

TEST_P(context_settings, holds_configured_value) { EXPECT_TRUE(GetParam().holds(context())) << GetParam().name; }

const setting_case setting_cases[] = {
    {"product name", [](auto& c) { return c.config.identity.product_name == "ZOLVI"; }},
    {"identity version", [](auto& c) { return c.config.identity.version == "1.0.0"; }},
    {"identifier", [](auto& c) { return c.config.identity.identifier == "com.zolvipc2.app"; }},
    {"policy is the one text",
     [](auto& c) {
       auto& p = c.config.security.content_security_policy;
       return p && std::get<std::string>(*p) == "http://** https://**";
     }},
    {"no dev policy", [](auto& c) { return !c.config.security.dev_content_security_policy; }},
    {"prototype not frozen", [](auto& c) { return !c.config.security.freeze_object_prototype; }},
    {"csp additions flag false",
     [](auto& c) { return std::get<bool>(c.config.security.csp_additions_disabled) == false; }},
    {"file protocol off",
     [](auto& c) {
       return !c.config.security.file_protocol.enabled && c.config.security.file_protocol.allowed_paths.empty();
     }},
    {"plain pages",
     [](auto& c) { return std::holds_alternative<zolvi::plain_pages>(c.config.security.page_isolation); }},
    {"no capabilities", [](auto& c) { return c.config.security.capability_list.empty(); }},
    {"no extra headers", [](auto& c) { return !c.config.security.response_headers; }},
    {"no tray icon", [](auto& c) { return !c.config.tray_icon; }},
    {"global page api", [](auto& c) { return c.config.global_page_api; }},
    {"unread flags false", [](auto& c) { return !c.config.macos_private_api && !c.config.gtk_app_id_from_identifier; }},
    {"dev url",
     [](auto& c) {
       auto& u = c.config.build.dev_url;
       return u && u->scheme == "http" && u->host == "localhost" && u->port == 1420 && u->pathname() == "/";
     }},
    {"front end is the dist directory",
     [](auto& c) {
       auto& f = c.config.build.frontend_dir;
       return f && std::get<zolvi::frontend_directory>(*f).directory == "../dist";
     }},
    {"no build hooks",
     [](auto& c) {
       auto& b = c.config.build;
       return !b.runner && !b.before_dev_command && !b.before_build_command && !b.before_bundle_command && !b.features;
     }},
    {"bundle active for every kind",
     [](auto& c) {
       return c.config.bundle.bundle_active && c.config.bundle.bundle_targets.all &&
              c.config.bundle.bundle_targets.kinds.empty();
     }},
    {"six icon paths in order",
     [](auto& c) {
       const std::vector<std::filesystem::path> want = {"icons/32x32.png",      "icons/128x128.png", "icons/logo.icns",
                                                        "icons/128x128@2x.png", "icons/128x128.ico", "icons/icon.ico"};
       return c.config.bundle.icons == want;
     }},
    {"no packaging extras",
     [](auto& c) {
       auto& b = c.config.bundle;
       return b.resources.empty() && b.file_associations.empty() && !b.publisher && !b.homepage && !b.copyright &&
              !b.license && !b.license_file && !b.category && !b.short_description && !b.long_description &&
              b.external_binaries.empty() && !b.use_local_tools_dir && !b.create_updater_artifacts;
     }},
    {"rpm release 1 epoch 0",
     [](auto& c) {
       auto& r = c.config.bundle.linux_packages.rpm;
       return r.release == "1" && r.epoch == 0 && r.depends.empty() && r.files.empty();
     }},
    {"deb and appimage empty",
     [](auto& c) {
       auto& l = c.config.bundle.linux_packages;
       return l.deb.depends.empty() && l.deb.files.empty() && !l.appimage.bundle_media_framework &&
              l.appimage.files.empty();
     }},
    {"macos section",
     [](auto& c) {
       auto& m = c.config.bundle.macos;
       return m.minimum_system_version == "10.13" && m.disk_image.window_width == 660 &&
              m.disk_image.window_height == 400 && m.disk_image.app_position == zolvi::point{180, 170} &&
              m.disk_image.applications_folder_position == zolvi::point{480, 170} && m.hardened_runtime &&
              m.files.empty() && !m.signing_identity;
     }},
    {"windows installer unsigned",
     [](auto& c) {
       auto& w = c.config.bundle.windows;
       return !w.certificate_thumbprint && !w.sign_command && !w.timestamp_url;
     }},
    {"ios 13.0", [](auto& c) { return c.config.bundle.ios.minimum_system_version == "13.0"; }},
    {"android sdk 24",
     [](auto& c) { return c.config.bundle.android.min_sdk_version == 24 && !c.config.bundle.android.version_code; }},
    {"no plug-in settings", [](auto& c) { return c.config.plugin_settings.empty(); }},
    {"package name", [](auto& c) { return c.package.name == "ZOLVI"; }},
    {"package version 1.0.0 without pre-release or build",
     [](auto& c) {
       auto& v = c.package.version;
       return v.major == 1 && v.minor == 0 && v.patch == 0 && v.pre.empty() && v.build.empty();
     }},
    {"package texts",
     [](auto& c) {
       return c.package.description == "A Zolvi App" && c.package.build_package_name == "zolvi_pc_2" &&
              !c.package.authors.empty();
     }},
    {"app icon absent", [](auto& c) { return !c.app_icon; }},
    {"main window: its own column, every other field at its default",
     [](auto& c) {
       zs::window_settings want;
       want.center = true;
       want.width = 900;
       want.resizable = false;
       want.maximizable = false;
       want.title = "Zolvi";
       want.devtools = false;
       return c.config.windows == std::vector<zs::window_settings>{want} &&
              std::get<zs::application_path>(c.config.windows[0].url).path == "index.html";
     }},
};

INSTANTIATE_TEST_SUITE_P(all, context_settings, testing::ValuesIn(setting_cases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST(context, policy_text_makes_one_directive) {
  const auto& policy = context().config.security.content_security_policy;
  ASSERT_TRUE(policy);
  const auto map = zs::csp_directive_map::from_policy(*policy);
  ASSERT_EQ(map.directives().size(), 1u);
  EXPECT_EQ(map.directives()[0].name, "http://**");
  EXPECT_EQ(map.directives()[0].sources, std::vector<std::string>{"https://**"});
}

TEST(context, assets_serve_the_welcome_page) {
  ASSERT_TRUE(context().assets);
  EXPECT_TRUE(context().assets->get_asset("/index.html"));
  EXPECT_EQ(context().assets->list_assets().size(), 6u);
}

TEST(context, window_icon_borrows_the_static_128_square) {
  const auto& icon = context().standard_window_icon;
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width(), 128u);
  EXPECT_EQ(icon->height(), 128u);
  ASSERT_EQ(icon->rgba().size(), 65536u);
  EXPECT_TRUE(icon->borrowed());
  EXPECT_EQ(icon->rgba().data(), zolvi::icons::window_icon_rgba);
}

// What the shell is handed of the context: the package record's name and
// version (whatever the identity says), and the icon's own pixels, borrowed.
TEST(context, the_shell_gets_the_package_record_and_borrows_the_icon) {
  app_context changed = zolvi::build_app_context();
  changed.package.name = "Packaged";
  changed.package.version = zolvi::parse_version("2.3.4-rc.1").value();
  const zs::shell_config shell = zolvi::shell_config_of(std::move(changed));
  EXPECT_EQ(shell.identity.product_name, std::optional<std::string>("Packaged"));
  EXPECT_EQ(shell.identity.version, std::optional<std::string>("2.3.4-rc.1"));
  EXPECT_EQ(shell.default_dialog_title, "Packaged");
  EXPECT_EQ(shell.identity.identifier, "com.zolvipc2.app");
  ASSERT_TRUE(shell.standard_window_icon);
  EXPECT_EQ(shell.standard_window_icon->width, 128u);
  EXPECT_EQ(shell.standard_window_icon->height, 128u);
  EXPECT_EQ(shell.standard_window_icon->rgba.data(), zolvi::icons::window_icon_rgba);
  EXPECT_EQ(shell.standard_window_icon->rgba.size(), 65536u);
}

TEST(context, plugin_scripts_are_three_static_texts) {
  const auto& scripts = context().plugin_scripts;
  ASSERT_TRUE(scripts);
  ASSERT_EQ(scripts->size(), 3u);
  for (auto script : *scripts) EXPECT_NE(script.find("__ZOLVI__"), std::string_view::npos);
}

TEST(context, two_builds_are_equal) {
  const app_context again = zolvi::build_app_context();
  EXPECT_EQ(again.config, context().config);
  EXPECT_EQ(again.package, context().package);
  EXPECT_EQ(again.standard_window_icon, context().standard_window_icon);
  ASSERT_TRUE(again.assets && context().assets);
  const auto a = again.assets->list_assets(), b = context().assets->list_assets();
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].path, b[i].path);
    EXPECT_EQ(a[i].data.data(), b[i].data.data());  // static data, shared, not copied
  }
  EXPECT_EQ(again.access, context().access);
  EXPECT_EQ(again.plugin_scripts, context().plugin_scripts);
}

// A build-time text that does not parse ends the build with the unwrap text
// and the parser's reason; the development address is parsed first.
TEST(context, a_value_that_does_not_parse_ends_the_build) {
  struct row {
    const char* dev_url;
    const char* version;
    const char* reason;
  };
  const row rows[] = {
      {"http://localhost:1420/", "1.0", "unexpected end of input after minor version number"},
      {"localhost/", "1.0.0", "missing-scheme-non-relative-URL"},
      {"http://[::1/", "1.0", "IPv6-unclosed"},
  };
  for (const row& r : rows) {
    zolvi::context_build_texts texts;
    texts.dev_url = r.dev_url;
    texts.package_version = r.version;
    try {
      zolvi::build_app_context(texts);
      ADD_FAILURE() << "the build went through for " << r.dev_url << " / " << r.version;
    } catch (const zs::unwrap_failure& failure) {
      EXPECT_EQ(std::string(failure.what()), std::string("called `Result::unwrap()` on an `Err` value: ") + r.reason);
    }
  }
}

}  // namespace

// The shell admits the same pages to a browser's rights as to the launcher's
// commands, and speaks to the user in the launcher's language.
TEST(context, pages_get_a_browsers_rights_in_the_launchers_words) {
  const zs::shell_config shell = zolvi::shell_config_of(zolvi::build_app_context());
  EXPECT_EQ(shell.remote_page_patterns, std::vector<std::string>{"https://*.zolvi.example"});
  EXPECT_EQ(shell.page_texts.question_title, "提示信息");
  EXPECT_EQ(shell.page_texts.allow, "允许");
  EXPECT_EQ(shell.page_texts.deny, "拒绝");
  EXPECT_EQ(shell.page_texts.save_title, "保存文件");
}
