// The launcher's three page commands through the real command bridge, on the
// hand-driven backend with the real application context: who may call them,
// the window that open_window builds or brings forward, and the address that
// open_default_brower hands on.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "context/app_context/app_context.hpp"
#include "tests/support/launcher_fixture.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/opener/url_opener.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"
#include "window_shell/testing/test_backend.hpp"
#include "zolvi/build_settings.hpp"

namespace {

// Stands in for the system's default handler; the first registration wins,
// so it is registered ahead of the opener plug-in's own.
class recording_opener final : public zs::url_opener {
 public:
  // The address is recorded and waiters are woken before fail_ is looked at, so an address the
  // opener refuses still shows up in opened().
  zs::status open_with_default_handler(std::string address) override {
    std::lock_guard lock(mutex_);
    opened_.push_back(address);
    changed_.notify_all();
    if (fail_) return zs::error{"no application is registered for this address (code 1)"};
    return zs::success();
  }
  // The program argument is ignored, so both ways of opening record the same way.
  zs::status open_with_program(std::string address, const std::string&) override {
    return open_with_default_handler(std::move(address));
  }
  std::vector<std::string> opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
  }
  // Gives up after 20 seconds and returns false, so a call that never reaches the opener fails the
  // test instead of hanging it.
  bool wait_for(std::size_t count) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return opened_.size() >= count; });
  }
  void fail(bool on) {
    std::lock_guard lock(mutex_);
    fail_ = on;
  }

 private:
  // Mutable so that the const readers opened() and wait_for can still take the lock.
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::string> opened_;
  bool fail_ = false;
};

// Its only work is registering the shared recording_opener as the application's url_opener state
// when the plug-in is initialized.
class recording_opener_plugin final : public zs::plugin {
 public:
  explicit recording_opener_plugin(std::shared_ptr<recording_opener> opener) : opener_(std::move(opener)) {}
  std::string name() const override { return "recording-opener"; }
  zs::status initialize(zs::app_handle& app, const nlohmann::json&) override {
    app.register_state<zs::url_opener>(opener_);
    return zs::success();
  }

 private:
  std::shared_ptr<recording_opener> opener_;
};

// The launcher on the real context, its loop's start-up work done.
struct launcher {
  // Both are moved out of the fixture's launcher_app so that they outlive the constructor.
  std::unique_ptr<zs::testing::test_backend> backend;
  std::shared_ptr<zs::application> app;
  std::shared_ptr<recording_opener> opener = std::make_shared<recording_opener>();
  // The application's page-call key, sent as the key field of every posted call.
  std::string key;

  explicit launcher(std::string origin = "zolvi://localhost") {
    launcher_test::launcher_app started(std::make_unique<recording_opener_plugin>(opener), zolvi::build_app_context(),
                                        std::move(origin));
    backend = std::move(started.backend);
    app = std::move(started.app);
    key = app->handle().page_call_key();
    // Runs the loop work queued during start-up, so the first call meets a ready application.
    backend->run_pending();
  }

  // Posts a call from the page in `label` and waits for its answer, which a
  // task sends from its own thread.
  zs::page_command_answer call(const std::string& cmd, nlohmann::json payload = nlohmann::json::object(),
                               const std::string& label = "main") {
    // The reply count before posting. The answer is the reply at that index once the count has
    // grown by one.
    const auto before = backend->replies().size();
    // The callback and error ids are fixed. raw is false because the payload is JSON.
    backend->page_post(label, {{"cmd", cmd},
                               {"callback", 1},
                               {"error", 2},
                               {"payload", std::move(payload)},
                               {"raw", false},
                               {"headers", nlohmann::json::object()},
                               {"key", key}});
    if (!backend->wait_for_replies(before + 1)) {
      ADD_FAILURE() << cmd << ": no answer";
      return zs::page_command_answer::failure("no answer");
    }
    // The reply itself comes from the task's thread. Work it queued for the loop, such as building
    // a window, happens only when run_pending drains it here, so the window checks below see its
    // effects.
    backend->run_pending();  // what the task handed to the loop
    return backend->replies()[before].second;
  }
};

// A page on the service's management host. Most tests navigate main here so that their calls pass
// the caller check.
const std::string service_page = "https://manage.zolvi.example/manage/?time=1";

// Only the origin the application was started with counts as the program's own; the other own
// origin is refused. The service's https pages are admitted, while a lookalike host, plain http to
// the service and about:blank are not.
TEST(launcher_commands, only_the_programs_own_pages_and_the_services_pages_may_call_them) {
  for (const std::string origin : {"zolvi://localhost", "http://zolvi.localhost"}) {
    const std::string other_origin = origin == "zolvi://localhost" ? "http://zolvi.localhost" : "zolvi://localhost";
    struct row {
      std::string page;
      bool admitted;
    } rows[] = {
        {origin + "/index.html", true},
        {origin + "/", true},
        {service_page, true},
        {"https://chat.zolvi.example/chat/", true},
        {"https://outsider.example/manage/", false},
        {"https://manage.zolvi.example.outsider.example/", false},
        {"http://manage.zolvi.example/manage/", false},
        {other_origin + "/index.html", false},
        {"about:blank", false},
    };
    for (const row& r : rows) {
      SCOPED_TRACE(origin + " calls from " + r.page);
      // A fresh launcher per row, so a window or an opened address from one row cannot leak into
      // the next.
      launcher l(origin);
      l.backend->navigate("main", r.page);
      // Any arguments are accepted. When admitted, the answer is the build's client_key.
      auto key = l.call("get_tauri_key", {{"anything", 1}});
      if (r.admitted) {
        EXPECT_TRUE(key.ok);
        EXPECT_EQ(key.body, std::string(zolvi::build::client_key));
        continue;
      }
      EXPECT_FALSE(key.ok);
      EXPECT_EQ(key.body, "Command get_tauri_key not allowed by ACL");

      // Refused before anything is read or done.
      testing::internal::CaptureStdout();
      auto opened =
          l.call("open_window", {{"label", "sneaky"}, {"url", "https://chat.zolvi.example/"}, {"title", "x"}});
      auto browsed = l.call("open_default_brower", {{"url", "https://www.zolvi.example/"}});
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
      EXPECT_FALSE(opened.ok);
      EXPECT_EQ(opened.body, "Command open_window not allowed by ACL");
      EXPECT_FALSE(browsed.ok);
      EXPECT_EQ(browsed.body, "Command open_default_brower not allowed by ACL");
      // A refusal leaves no window under the label and hands nothing to the opener.
      EXPECT_FALSE(l.app->find_window("sneaky"));
      EXPECT_TRUE(l.opener->opened().empty());
    }
  }
}

// Covers both paths: a new label is built with fixed size and devtools off, and a label already
// open is restored and focused. It also checks that an argument error is answered before either
// path runs.
TEST(launcher_commands, open_window_builds_a_900_by_600_window_or_brings_the_open_one_forward) {
  launcher l;
  l.backend->navigate("main", service_page);

  testing::internal::CaptureStdout();
  auto opened =
      l.call("open_window", {{"label", "extra"}, {"url", "https://chat.zolvi.example/chat/"}, {"title", "额外窗口"}});
  // On a new label, this line is printed before the window is built.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "--------- window not found\n");
  ASSERT_TRUE(opened.ok) << opened.body.dump();
  EXPECT_TRUE(opened.body.is_null());
  const zs::testing::test_window_state* extra = l.backend->window("extra");
  ASSERT_TRUE(extra);
  // Default-built settings, against which the fields the command leaves unset are compared.
  const zs::window_settings defaults;
  EXPECT_EQ(extra->address, "https://chat.zolvi.example/chat/");
  EXPECT_EQ(extra->settings.title, "额外窗口");
  EXPECT_EQ(extra->settings.width, 900.0);
  EXPECT_EQ(extra->settings.height, 600.0);
  EXPECT_EQ(extra->settings.devtools, std::optional<bool>(false));
  // Not centred and not fixed in size like main: the shell's defaults.
  EXPECT_EQ(extra->settings.center, defaults.center);
  EXPECT_EQ(extra->settings.resizable, defaults.resizable);
  EXPECT_EQ(extra->settings.maximizable, defaults.maximizable);

  // The label of an open window: restored before it is focused; its page
  // and title stay whatever the call says.
  l.backend->minimize("extra");
  testing::internal::CaptureStdout();
  auto again =
      l.call("open_window", {{"label", "extra"}, {"url", "https://chat.zolvi.example/other/"}, {"title", "x"}});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "窗口已经打开 extra\n");
  ASSERT_TRUE(again.ok);
  EXPECT_TRUE(again.body.is_null());
  // One restore and one focus, with the first call's title and address kept: the open window was
  // brought forward, not rebuilt or renavigated.
  EXPECT_EQ(extra->restore_count, 1);
  EXPECT_EQ(extra->focus_count, 1);
  EXPECT_FALSE(extra->minimized);
  EXPECT_TRUE(extra->focused);
  EXPECT_EQ(extra->settings.title, "额外窗口");
  EXPECT_EQ(extra->address, "https://chat.zolvi.example/chat/");

  // An argument error is answered, and the window is not touched: the later
  // arguments are not read once one fails.
  struct row {
    nlohmann::json arguments;
    std::string error;
  } errors[] = {
      {{{"label", 5}}, "invalid args `label` for command `open_window`: invalid type: integer `5`, expected a string"},
      {{{"label", "extra"}},
       "invalid args `url` for command `open_window`: command open_window missing required key url"},
      {{{"label", "extra"}, {"url", ""}, {"title", nullptr}},
       "invalid args `title` for command `open_window`: invalid type: null, expected a string"},
  };
  // Each row fails at a different argument: label type, missing url, then a null title after an
  // empty url was accepted. Arguments are read in order before the window lookup, so stdout stays
  // empty even though "extra" is open.
  for (const row& r : errors) {
    testing::internal::CaptureStdout();
    auto answer = l.call("open_window", r.arguments);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << r.arguments.dump();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.body, r.error);
  }
  // Unchanged counts show that the failing calls never reached the open window named by their
  // label.
  EXPECT_EQ(extra->restore_count, 1);
  EXPECT_EQ(extra->focus_count, 1);
}

TEST(launcher_commands, open_window_on_a_relative_address_shows_the_programs_own_pages) {
  for (const std::string origin : {"zolvi://localhost", "http://zolvi.localhost"}) {
    launcher l(origin);
    l.backend->navigate("main", service_page);
    // The empty address and the empty title are texts like any other.
    auto opened = l.call("open_window", {{"label", "own"}, {"url", ""}, {"title", ""}});
    ASSERT_TRUE(opened.ok) << origin << " " << opened.body.dump();
    const auto* window = l.backend->window("own");
    ASSERT_TRUE(window) << origin;
    // rfind with position 0 returns 0 only when the address starts with the origin followed by
    // "/".
    EXPECT_EQ(window->address.rfind(origin + "/", 0), 0u) << window->address;
    EXPECT_EQ(window->settings.title, "");
    // The resolved address is fetched through the backend and must answer 200, so it is a page the
    // program actually serves.
    EXPECT_EQ(l.backend->fetch("own", window->address).status, 200) << origin;
  }
}

TEST(launcher_commands, open_default_brower_hands_on_admitted_addresses_serialised_and_refuses_the_rest) {
  launcher l;
  l.backend->navigate("main", service_page);
  // Refused rows need only begin with one of these prefixes; the rest of the text is checked only
  // for the newline row.
  const std::string not_admitted = "only http, https, mailto and tel addresses can be opened, not ";
  const std::string attachment = "a mailto address that names an attachment is not opened: ";
  struct row {
    std::string url;
    std::string handed_on;  // empty: refused
    std::string refusal;    // then the answer begins with it
  } rows[] = {
      {"https://www.zolvi.example/帮助 页/a b?q=1",
       "https://www.zolvi.example/%E5%B8%AE%E5%8A%A9%20%E9%A1%B5/a%20b?q=1"},
      {"HTTPS://WWW.ZOLVI.EXAMPLE", "https://www.zolvi.example/"},
      {"mailto:someone@zolvi.example?subject=你好", "mailto:someone@zolvi.example?subject=%E4%BD%A0%E5%A5%BD"},
      {"tel:+86-10-1234", "tel:+86-10-1234"},
      {" https://www.zolvi.example/", "", not_admitted},
      {"", "", not_admitted},
      {"file:///etc/passwd", "", not_admitted},
      {"/usr/bin/env", "", not_admitted},
      {"zolvi://localhost/index.html", "", not_admitted},
      {"https://", "", not_admitted},
      // A control character anywhere, a NUL included, is refused; so is a
      // mail program's attachment field.
      {"https://www.zolvi.example/a\nb", "", not_admitted + "\"https://www.zolvi.example/a\\nb\""},
      {"https://www.zolvi.example/a\r\nX-Evil: 1", "", not_admitted},
      {std::string("https://www.zolvi.example/\0/etc/passwd", 38), "", not_admitted},
      {"tel:1\t2", "", not_admitted},
      {"https://www.zolvi.example/\xc2\x9b"
       "2J",
       "", not_admitted},  // U+009B, a C1 escape
      {"mailto:a@zolvi.example?attach=/etc/passwd", "", attachment},
      {"MAILTO:a@zolvi.example?subject=x&ATTACHMENT=%2Fhome%2Fu%2F.ssh%2Fid_rsa", "", attachment},
  };
  // The expected running list of handed-on addresses. It is compared after every row, so a refused
  // row must add nothing.
  std::vector<std::string> handed_on;
  for (const row& r : rows) {
    SCOPED_TRACE(r.url);
    // The extra "other" key is ignored.
    auto answer = l.call("open_default_brower", {{"url", r.url}, {"other", 1}});
    if (!r.handed_on.empty()) {
      EXPECT_TRUE(answer.ok) << answer.body.dump();
      EXPECT_TRUE(answer.body.is_null());
      handed_on.push_back(r.handed_on);
    } else {
      EXPECT_FALSE(answer.ok);
      ASSERT_TRUE(answer.body.is_string());
      // For the newline row, the refusal also shows the address quoted with the newline escaped as
      // \n.
      EXPECT_EQ(answer.body.get<std::string>().rfind(r.refusal, 0), 0u) << answer.body.get<std::string>();
    }
    EXPECT_EQ(l.opener->opened(), handed_on);
  }

  // The url key is missing, so only "address" is given: the missing-key error comes back and
  // nothing is handed on.
  auto missing = l.call("open_default_brower", {{"address", "https://www.zolvi.example/"}});
  EXPECT_EQ(
      missing.body,
      "invalid args `url` for command `open_default_brower`: command open_default_brower missing required key url");
  EXPECT_EQ(l.opener->opened(), handed_on);

  // An address the system cannot open is answered with the system's reason,
  // the same text as the line on the standard error; the next call is served
  // as usual.
  l.opener->fail(true);
  testing::internal::CaptureStderr();
  auto refused = l.call("open_default_brower", {{"url", "tel:0"}});
  const std::string reason = "no application is registered for this address (code 1)";
  // The opener's reason goes to stderr prefixed with the command name, and the answer carries the
  // bare reason.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "open_default_brower: " + reason + "\n");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.body, reason);
  // The refused address still reached the opener, so it joins the expected list.
  handed_on.push_back("tel:0");
  EXPECT_EQ(l.opener->opened(), handed_on);
  l.opener->fail(false);
  // Exactly one reply for the next call shows that the earlier failure left no stray reply behind.
  const auto before = l.backend->replies().size();
  auto next = l.call("open_default_brower", {{"url", "tel:1"}});
  EXPECT_TRUE(next.ok);
  handed_on.push_back("tel:1");
  EXPECT_EQ(l.opener->opened(), handed_on);
  EXPECT_EQ(l.backend->replies().size(), before + 1);
}

// A space or full stop in the label passes the argument checks but is refused when the window is
// built. That is why the window-not-found line still prints and the reason also goes to stderr.
TEST(launcher_commands, open_window_answers_a_window_it_cannot_build_with_the_reason) {
  launcher l;
  l.backend->navigate("main", service_page);
  struct row {
    std::string label, url, reason;
  } rows[] = {
      {"bad label", "https://chat.zolvi.example/chat/",
       "window label `bad label` may contain only letters, digits, `-`, `/`, `:` and `_`"},
      {"full.stop", "", "window label `full.stop` may contain only letters, digits, `-`, `/`, `:` and `_`"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.label + " on " + r.url);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto answer = l.call("open_window", {{"label", r.label}, {"url", r.url}, {"title", "t"}});
    const std::string err = testing::internal::GetCapturedStderr();
    // The diagnostic line of the standard output stays as it was.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "--------- window not found\n");
    EXPECT_FALSE(answer.ok);
    ASSERT_TRUE(answer.body.is_string()) << answer.body.dump();
    const std::string text = answer.body.get<std::string>();
    // rfind with position 0 returns 0 only when the answer starts with the expected reason.
    EXPECT_EQ(text.rfind(r.reason, 0), 0u) << text;
    // Stderr carries exactly the answer's text, prefixed with the command name.
    EXPECT_EQ(err, "open_window: " + text + "\n");
    // No window is left under the refused label.
    EXPECT_FALSE(l.backend->window(r.label));
  }
}

// open_window opens a window only where a page may navigate one (http,
// https, the program's own pages) and only with texts the windowing system
// can take. Anything else is answered with the argument error naming the
// text before any window is built: no line, no window.
TEST(launcher_commands, open_window_refuses_addresses_and_texts_a_page_may_not_give_a_window) {
  launcher l;
  l.backend->navigate("main", service_page);
  // Error rows name the refused scheme in lower case; for example, "DATA:,x" is reported as a
  // `data:` address.
  const std::string scheme =
      "a page may open a window only on an http or https address or a page of the program's "
      "own, not on a `";
  // Prefixes a reason with the argument error text for url.
  auto url_error = [&](const std::string& reason) { return "invalid args `url` for command `open_window`: " + reason; };
  struct row {
    std::string label, url, title, error;  // error empty: the window is built
  } rows[] = {
      {"remote", "https://chat.zolvi.example/chat/", "t", ""},
      {"plain", "http://chat.zolvi.example/chat/", "t", ""},
      {"own", "zolvi://localhost/index.html", "t", ""},
      {"relative", "chat.html?x=1", "t", ""},
      {"longest", "https://chat.zolvi.example/", std::string(4096, 't'), ""},
      {"local", "file:///etc/passwd", "t", url_error(scheme + "file:` address")},
      {"script", "javascript:alert(document.cookie)", "t", url_error(scheme + "javascript:` address")},
      {"source", "view-source:https://chat.zolvi.example/", "t", url_error(scheme + "view-source:` address")},
      {"blob", "blob:https://chat.zolvi.example/5b1f", "t", url_error(scheme + "blob:` address")},
      {"ftp", "ftp://chat.zolvi.example/", "t", url_error(scheme + "ftp:` address")},
      {"data", "data:text/html,<p>x</p>", "t", url_error(scheme + "data:` address")},
      {"data", "DATA:,x", "t", url_error(scheme + "data:` address")},
      {"blank", "about:blank", "t", url_error(scheme + "about:` address")},
      {"other_app", "zolvi://elsewhere/", "t", url_error(scheme + "zolvi:` address")},
      {"unresolvable", "https://[::1", "t",
       url_error("the application path \"https://[::1\" does not resolve against zolvi://localhost/: "
                 "IPv6-unclosed")},
      {"far", "https://chat.zolvi.example/?" + std::string(2 * 1024 * 1024, 'q'), "t",
       url_error("invalid length 2097180, expected an address of at most 2097152 bytes")},
      {"", "https://chat.zolvi.example/", "t",
       "invalid args `label` for command `open_window`: invalid length 0, expected a label of 1 to 1024 bytes"},
      {std::string(1025, 'a'), "https://chat.zolvi.example/", "t",
       "invalid args `label` for command `open_window`: invalid length 1025, expected a label of 1 to 1024 bytes"},
      {"huge", "https://chat.zolvi.example/", std::string(20'000'000, 't'),
       "invalid args `title` for command `open_window`: invalid length 20000000, expected a text of at most 4096 "
       "bytes"},
  };
  for (const row& r : rows) {
    // Both texts are cut short so that the huge rows keep the trace readable.
    SCOPED_TRACE(r.label.substr(0, 20) + " on " + r.url.substr(0, 60));
    testing::internal::CaptureStdout();
    auto answer = l.call("open_window", {{"label", r.label}, {"url", r.url}, {"title", r.title}});
    const std::string out = testing::internal::GetCapturedStdout();
    if (r.error.empty()) {
      EXPECT_TRUE(answer.ok) << answer.body.dump();
      ASSERT_TRUE(l.backend->window(r.label));
      EXPECT_EQ(l.backend->window(r.label)->settings.title, r.title);
    } else {
      // Checks run before the window lookup, so the rows that fail print nothing.
      EXPECT_EQ(out, "");
      EXPECT_FALSE(answer.ok);
      ASSERT_TRUE(answer.body.is_string());
      const std::string text = answer.body.get<std::string>();
      EXPECT_EQ(text.rfind(r.error, 0), 0u) << text.substr(0, 300);
      EXPECT_FALSE(l.backend->window(r.label));
    }
  }

  // An open window is brought forward whatever the call says of its address
  // and title: nothing is opened on them, and nothing reaches the window.
  const auto* remote = l.backend->window("remote");
  // Two calls on the open label "remote": one with a refused scheme, one with a 20,000,000-byte
  // title. Both are answered ok and each adds one restore, so neither url nor title is checked or
  // applied once the label is open.
  for (const auto& [url, title] : {std::pair<std::string, std::string>{"file:///etc/passwd", "t"},
                                   {"https://chat.zolvi.example/", std::string(20'000'000, 't')}}) {
    const int restored = remote->restore_count;
    testing::internal::CaptureStdout();
    auto forward = l.call("open_window", {{"label", "remote"}, {"url", url}, {"title", title}});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "窗口已经打开 remote\n");
    EXPECT_TRUE(forward.ok) << forward.body.dump().substr(0, 300);
    EXPECT_EQ(remote->restore_count, restored + 1);
    // The title is still the "t" it was built with.
    EXPECT_EQ(remote->settings.title, "t");
  }
}

}  // namespace
