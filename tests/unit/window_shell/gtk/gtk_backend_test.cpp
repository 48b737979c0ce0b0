// When work posted to the GTK backend's event loop runs: always later, never
// inside the caller. A close raised inside a page command must not take the
// window down while that window's web view is still being answered.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "window_shell/core/app/backend.hpp"
#include "window_shell/core/app/page_command.hpp"
#include "window_shell/gtk/gtk_backend.hpp"
#include "window_shell/gtk/page_windows.hpp"

namespace {

// No windows are made here, so nothing calls back.
class quiet_host final : public zs::backend_host {
 public:
  void native_close_requested(zs::window_record&) override {}
  void native_destroyed(zs::window_record&) override {}
  void native_event(zs::window_record&, zs::window_event) override {}
  zs::scheme_response serve_scheme(const std::string&, const std::string&) override { return {}; }
  void page_message(zs::window_record&, nlohmann::json, std::function<void(zs::page_command_answer)>) override {}
};

const zs::backend_options options{"", true, {"app", "app", "app-shell"}};

struct gtk_loop : ::testing::Test {
  void SetUp() override {
    platform = zs::gtk::make_gtk_backend();
    auto ready = platform->init(host, options);
    ASSERT_TRUE(ready.ok()) << ready.failure().text;
  }
  quiet_host host;
  std::unique_ptr<zs::backend> platform;
  std::vector<std::string> order;
};

TEST_F(gtk_loop, work_posted_on_the_loop_thread_runs_after_the_current_callback_in_posting_order) {
  platform->run([&] {
    order.push_back("callback starts");
    EXPECT_TRUE(platform->post([&] {
      order.push_back("first");
      // Posted from posted work: behind what was queued before it.
      EXPECT_TRUE(platform->post([&] {
        order.push_back("third");
        platform->quit();
      }));
      order.push_back("first returns");
    }));
    EXPECT_TRUE(platform->post([&] { order.push_back("second"); }));
    order.push_back("callback returns");
  });
  EXPECT_EQ(order, (std::vector<std::string>{"callback starts", "callback returns", "first", "first returns", "second",
                                             "third"}));
}

TEST_F(gtk_loop, work_posted_from_another_thread_runs_on_the_loop_thread) {
  std::thread poster;
  bool accepted = false;
  bool ran_on_loop = false;
  platform->run([&] {
    poster = std::thread([&] {
      accepted = platform->post([&] {
        ran_on_loop = platform->on_loop_thread();
        platform->quit();
      });
    });
  });
  poster.join();
  EXPECT_TRUE(accepted);
  EXPECT_TRUE(ran_on_loop);
}

// Work still queued when the loop ends never runs, and what it holds is let
// go then: the next loop on this thread must not find it.
TEST_F(gtk_loop, work_still_queued_when_the_loop_ends_is_let_go_unrun) {
  auto held = std::make_shared<int>(0);
  bool ran = false;
  platform->run([&] {
    EXPECT_TRUE(platform->post([&ran, held] { ran = true; }));
    platform->quit();
  });
  EXPECT_FALSE(ran);
  EXPECT_EQ(held.use_count(), 1);
  // A later loop (another backend, the same thread) runs only its own work.
  auto next = zs::gtk::make_gtk_backend();
  ASSERT_TRUE(next->init(host, options).ok());
  next->run([&] { EXPECT_TRUE(next->post([&] { next->quit(); })); });
  EXPECT_FALSE(ran);
}

TEST_F(gtk_loop, work_posted_after_the_loop_has_ended_is_refused_and_let_go_unrun) {
  platform->run([&] { platform->quit(); });
  auto held = std::make_shared<int>(0);
  bool ran = false;
  EXPECT_FALSE(platform->post([&ran, held] { ran = true; }));
  EXPECT_FALSE(ran);
  EXPECT_EQ(held.use_count(), 1);  // the refused work was released, not kept
}

// A popup's web view is WebKit's related view of its opener's; given nothing
// else it would draw, identify itself and open developer tools with the
// engine's defaults rather than as its window does.
TEST_F(gtk_loop, a_popups_view_has_its_openers_settings) {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_user_agent(settings, "opener-agent/1");
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  auto* opener = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings, nullptr)));
  auto* popup = WEBKIT_WEB_VIEW(g_object_ref_sink(zs::gtk::new_related_view(opener)));
  WebKitSettings* held = webkit_web_view_get_settings(popup);
  EXPECT_STREQ(webkit_settings_get_user_agent(held), "opener-agent/1");
  EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(held), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_object_unref(popup);
  g_object_unref(opener);
  g_object_unref(settings);
}

}  // namespace
