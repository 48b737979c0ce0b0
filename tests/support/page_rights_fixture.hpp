// An application on the hand-driven backend with scripted message and file
// dialogs, admitting the service's pages: what the permission and download
// tests start from.
#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "window_shell/builder/new_app_builder.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/testing/scripted_dialog.hpp"
#include "window_shell/testing/scripted_file_dialog.hpp"
#include "window_shell/testing/test_backend.hpp"

namespace page_rights_test {

inline const std::string own_page = "zolvi://localhost/index.html";
inline const std::string chat_page = "https://chat.zolvi.example/chat/?time=1";
inline const std::string outsider_page = "https://outsider.example/manage/";

class scripted_dialogs_first final : public zs::plugin {
 public:
  std::string name() const override { return "scripted-dialogs"; }
  zs::status initialize(zs::app_handle& app, const nlohmann::json&) override {
    app.register_state<zs::message_dialog_facility>(std::make_shared<zs::testing::scripted_dialog_facility>(app));
    return zs::success();
  }
};

struct fixture {
  std::unique_ptr<zs::testing::test_backend> backend = std::make_unique<zs::testing::test_backend>();
  std::shared_ptr<zs::testing::scripted_file_dialogs> files = std::make_shared<zs::testing::scripted_file_dialogs>();
  std::shared_ptr<zs::application> app;
  std::shared_ptr<zs::testing::scripted_dialog_facility> dialogs;

  fixture() {
    backend->given_file_dialogs = files;
    auto made = zs::new_app_builder();
    EXPECT_TRUE(made.ok());
    zs::app_builder builder = std::move(made).value();
    builder.plugins.push_back(std::make_unique<scripted_dialogs_first>());
    zs::shell_config config{};
    config.identity.identifier = "com.zolvipc2.app";
    config.remote_page_patterns = {"https://*.zolvi.example"};
    auto built = zs::application::build(std::move(builder), std::move(config), *backend, {"com.zolvipc2.app", true});
    EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.failure().text);
    app = built.value();
    backend->run([a = app] { a->start(); });
    backend->run_pending();
    dialogs = std::dynamic_pointer_cast<zs::testing::scripted_dialog_facility>(
        app->handle().get_managed_state<zs::message_dialog_facility>());
  }

  zs::app_handle handle() { return app->handle(); }

  // Lets the loop show the dialogs handed in so far; gives how many it shows.
  std::size_t shown_questions() {
    backend->run_pending();
    return dialogs->shown();
  }
  // Answers question `index` and runs what the answer posted to the loop.
  void answer(std::size_t index, bool allow) {
    dialogs->answer(index, allow ? zs::testing::pressed_custom(handle().config().page_texts.allow)
                                 : zs::testing::pressed_custom(handle().config().page_texts.deny));
    backend->run_pending();
  }
};

}  // namespace page_rights_test
