// Permission requests: who is asked, how often, and what is kept.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/page_rights_fixture.hpp"
#include "window_shell/core/permissions/memory_store_file.hpp"
#include "window_shell/core/permissions/permission_broker.hpp"

namespace {

using page_rights_test::chat_page;
using page_rights_test::fixture;
using page_rights_test::outsider_page;
using page_rights_test::own_page;
using zs::permission_kind;

// The file's text as the broker left it, shared with the test.
class shared_file final : public zs::store_file {
 public:
  // Forwards every call to a memory_store_file the test also holds, so a second broker or store
  // built on the same memory file reads what the first one wrote, as a program restart would.
  explicit shared_file(std::shared_ptr<zs::memory_store_file> file) : file_(std::move(file)) {}
  zs::result<std::optional<std::string>> read() override { return file_->read(); }
  zs::status write(const std::string& text) override { return file_->write(text); }
  std::string name() const override { return file_->name(); }

 private:
  std::shared_ptr<zs::memory_store_file> file_;
};

// A store whose read always fails and whose writes are kept in `written`, so a test can see what
// is written after a failed read.
class unreadable_file final : public zs::store_file {
 public:
  zs::result<std::optional<std::string>> read() override { return zs::error{"permission denied"}; }
  zs::status write(const std::string& text) override {
    written = text;
    return zs::success();
  }
  std::string name() const override { return "unreadable"; }
  std::optional<std::string> written;
};

// Collects each granted or refused answer in call order; the callback captures this, so the
// decisions object must outlive every request it is handed to.
struct decisions {
  std::vector<bool> seen;
  std::function<void(bool)> add() {
    return [this](bool granted) { seen.push_back(granted); };
  }
};

// Runs once granting and once refusing, each with a fresh fixture and memory file, so both kinds
// of kept answer are checked. The question names the origin, not the full page address.
TEST(permission_requests, an_admitted_page_is_asked_once_and_the_answer_is_kept) {
  for (bool allow : {true, false}) {
    fixture f;
    auto file = std::make_shared<zs::memory_store_file>();
    auto broker = std::make_shared<zs::permission_broker>(std::make_unique<shared_file>(file));
    decisions d;
    broker->decide(f.handle(), chat_page, {permission_kind::notification}, d.add());
    ASSERT_EQ(f.shown_questions(), 1u);
    const auto question = f.dialogs->request(0);
    EXPECT_EQ(question.message, "https://chat.zolvi.example asks to show notifications. Allow it?");
    EXPECT_EQ(question.buttons.ok_label, "Allow");
    EXPECT_EQ(question.buttons.cancel_label, "Deny");
    EXPECT_TRUE(d.seen.empty()) << "decided before the user answered";
    f.answer(0, allow);
    EXPECT_EQ(d.seen, std::vector<bool>{allow});

    // The next request of the origin, another page of it included, is not asked.
    broker->decide(f.handle(), "https://chat.zolvi.example/other", {permission_kind::notification}, d.add());
    EXPECT_EQ(f.shown_questions(), 1u);
    EXPECT_EQ(d.seen, (std::vector<bool>{allow, allow}));
    EXPECT_EQ(broker->state(f.handle(), chat_page, permission_kind::notification),
              allow ? zs::permission_state::granted : zs::permission_state::denied);

    // Another kind, or another origin, is a question of its own.
    EXPECT_EQ(broker->state(f.handle(), chat_page, permission_kind::camera), zs::permission_state::ask);
    // Another host under the same admitted domain is an origin of its own and raises a second
    // question.
    broker->decide(f.handle(), "https://manage.zolvi.example/", {permission_kind::notification}, d.add());
    EXPECT_EQ(f.shown_questions(), 2u);

    // Read again at the next start: the same answer, no question.
    fixture again;
    // A new broker over the same memory file, with a fresh fixture that has shown no dialog,
    // answers from the file alone.
    auto restarted = std::make_shared<zs::permission_broker>(std::make_unique<shared_file>(file));
    decisions later;
    restarted->decide(again.handle(), chat_page, {permission_kind::notification}, later.add());
    EXPECT_EQ(again.shown_questions(), 0u);
    EXPECT_EQ(later.seen, std::vector<bool>{allow});
  }
}

// Four pages no pattern admits (an outsider host, an admitted host over http, a data address and
// text that is no address) are each refused for four kinds: sixteen false answers and no dialog.
TEST(permission_requests, pages_no_pattern_admits_are_refused_without_a_question) {
  fixture f;
  auto broker = std::make_shared<zs::permission_broker>(std::make_unique<zs::memory_store_file>());
  decisions d;
  for (const std::string& page : {outsider_page, std::string("http://chat.zolvi.example/"),
                                  std::string("data:text/html,hi"), std::string("not an address")}) {
    for (auto kind : {permission_kind::notification, permission_kind::camera, permission_kind::microphone,
                      permission_kind::location}) {
      broker->decide(f.handle(), page, {kind}, d.add());
      EXPECT_EQ(broker->state(f.handle(), page, kind), zs::permission_state::denied) << page;
    }
  }
  EXPECT_EQ(f.shown_questions(), 0u);
  EXPECT_EQ(d.seen, std::vector<bool>(16, false));
  // These refusals are not kept in the store, so no origin is listed as refused for notifications.
  EXPECT_TRUE(broker->origins(f.handle(), permission_kind::notification, false).empty());
}

// The own origin is not refused like unmatched pages: it gets a dialog, and its grant is listed by
// origins() for that kind.
TEST(permission_requests, the_programs_own_pages_are_asked_like_the_services) {
  fixture f;
  auto broker = std::make_shared<zs::permission_broker>(std::make_unique<zs::memory_store_file>());
  decisions d;
  broker->decide(f.handle(), own_page, {permission_kind::location}, d.add());
  ASSERT_EQ(f.shown_questions(), 1u);
  EXPECT_EQ(f.dialogs->request(0).message, "zolvi://localhost asks to know your location. Allow it?");
  f.answer(0, true);
  EXPECT_EQ(d.seen, std::vector<bool>{true});
  EXPECT_EQ(broker->origins(f.handle(), permission_kind::location, true),
            std::vector<std::string>{"zolvi://localhost"});
}

// A page that asks in a loop, or from several frames at once, gets one
// question; every request waiting on it gets its answer.
TEST(permission_requests, a_flood_of_requests_waits_on_one_question) {
  fixture f;
  auto broker = std::make_shared<zs::permission_broker>(std::make_unique<zs::memory_store_file>());
  decisions d;
  // Five hundred requests before any answer share one dialog, and its single answer reaches all
  // five hundred callbacks.
  for (int i = 0; i < 500; ++i) broker->decide(f.handle(), chat_page, {permission_kind::notification}, d.add());
  EXPECT_EQ(f.shown_questions(), 1u);
  f.answer(0, true);
  EXPECT_EQ(d.seen, std::vector<bool>(500, true));
  // No new question appears once answered, since the answer is now kept.
  EXPECT_EQ(f.shown_questions(), 1u);
}

TEST(permission_requests, camera_and_microphone_are_asked_together_and_one_refusal_refuses) {
  fixture f;
  auto broker = std::make_shared<zs::permission_broker>(std::make_unique<zs::memory_store_file>());
  decisions d;
  // Kinds asked in one request share one dialog whose message joins each kind's phrase with a
  // comma.
  broker->decide(f.handle(), chat_page, {permission_kind::camera, permission_kind::microphone}, d.add());
  ASSERT_EQ(f.shown_questions(), 1u);
  EXPECT_EQ(f.dialogs->request(0).message,
            "https://chat.zolvi.example asks to use the camera, use the microphone. Allow it?");
  // A request for the camera alone, while that question is open, waits for it.
  broker->decide(f.handle(), chat_page, {permission_kind::camera}, d.add());
  EXPECT_EQ(f.shown_questions(), 1u);
  // Refusing the joint question refuses both callbacks, the camera-only one waiting on it
  // included, and keeps a refusal for the microphone as well.
  f.answer(0, false);
  EXPECT_EQ(d.seen, (std::vector<bool>{false, false}));
  EXPECT_EQ(broker->state(f.handle(), chat_page, permission_kind::microphone), zs::permission_state::denied);

  // Granted camera, never-asked microphone: only the microphone is asked.
  fixture g;
  auto second = std::make_shared<zs::permission_broker>(std::make_unique<zs::memory_store_file>());
  decisions e;
  second->decide(g.handle(), chat_page, {permission_kind::camera}, e.add());
  g.shown_questions();
  g.answer(0, true);
  // The camera is already granted, so the joint request raises a second dialog about the
  // microphone alone; the callback gets true once that is granted.
  second->decide(g.handle(), chat_page, {permission_kind::camera, permission_kind::microphone}, e.add());
  ASSERT_EQ(g.shown_questions(), 2u);
  EXPECT_EQ(g.dialogs->request(1).message, "https://chat.zolvi.example asks to use the microphone. Allow it?");
  g.answer(1, true);
  EXPECT_EQ(e.seen, (std::vector<bool>{true, true}));
}

// Closing the question (Esc, the close box) is no permission: it counts and
// is kept as a refusal, like the button that says so.
TEST(permission_requests, a_dismissed_question_refuses) {
  fixture f;
  auto broker = std::make_shared<zs::permission_broker>(std::make_unique<zs::memory_store_file>());
  decisions d;
  broker->decide(f.handle(), chat_page, {permission_kind::notification}, d.add());
  f.shown_questions();
  // Answers the dialog with its cancel result directly, then runs the backend's queued work before
  // the callback and the kept state are checked.
  f.dialogs->answer(0, zs::testing::pressed_cancel());
  f.backend->run_pending();
  EXPECT_EQ(d.seen, std::vector<bool>{false});
  EXPECT_EQ(broker->state(f.handle(), chat_page, permission_kind::notification), zs::permission_state::denied);
}

// Empty text, broken JSON, a non-object, a version other than 1, a missing or non-object origins
// field, a non-boolean value, an unknown kind, an empty origin key and leading bytes that are not
// JSON each load as a store with no answers, and the file is rewritten with the empty
// serialisation.
TEST(permission_store, a_corrupt_or_unreadable_store_counts_as_empty_and_is_written_anew) {
  const std::string empty = zs::permission_store::serialize({});
  const std::string cases[] = {
      "",
      "{not json",
      "[]",
      "{\"version\":2,\"origins\":{}}",
      "{\"version\":1}",
      "{\"version\":1,\"origins\":[]}",
      "{\"version\":1,\"origins\":{\"https://a.example\":{\"notification\":\"yes\"}}}",
      "{\"version\":1,\"origins\":{\"https://a.example\":{\"teleport\":true}}}",
      "{\"version\":1,\"origins\":{\"\":{\"camera\":true}}}",
      std::string("\xff\xfe{\"version\":1}", 14),
  };
  for (const auto& text : cases) {
    auto file = std::make_shared<zs::memory_store_file>(text);
    zs::permission_store store(std::make_unique<shared_file>(file));
    EXPECT_EQ(store.answer("https://a.example", permission_kind::notification), std::nullopt) << text;
    EXPECT_EQ(file->text(), empty) << text;
  }
  // A read error is treated the same way: the empty serialisation is written at construction, and
  // answers remembered afterwards are still given back.
  auto unreadable = std::make_unique<unreadable_file>();
  auto* seen = unreadable.get();
  zs::permission_store store(std::move(unreadable));
  EXPECT_EQ(seen->written, empty);
  store.remember("https://a.example", permission_kind::camera, true);
  EXPECT_EQ(store.answer("https://a.example", permission_kind::camera), true);
}

TEST(permission_store, answers_round_trip_through_the_file) {
  auto file = std::make_shared<zs::memory_store_file>();
  {
    zs::permission_store store(std::make_unique<shared_file>(file));
    EXPECT_EQ(file->writes(), 0) << "a missing store is not written until there is an answer";
    store.remember("https://chat.zolvi.example", permission_kind::notification, true);
    store.remember("https://chat.zolvi.example", permission_kind::camera, false);
    store.remember("zolvi://localhost", permission_kind::location, true);
  }
  zs::permission_store again(std::make_unique<shared_file>(file));
  EXPECT_EQ(again.answer("https://chat.zolvi.example", permission_kind::notification), true);
  EXPECT_EQ(again.answer("https://chat.zolvi.example", permission_kind::camera), false);
  // A kind never remembered for a known origin has no answer.
  EXPECT_EQ(again.answer("https://chat.zolvi.example", permission_kind::microphone), std::nullopt);
  EXPECT_EQ(again.answer("zolvi://localhost", permission_kind::location), true);
  // origins(kind, true) lists only origins granted that kind: the refused camera and the location
  // grant are kinds of their own and do not appear.
  EXPECT_EQ(again.origins(permission_kind::notification, true), std::vector<std::string>{"https://chat.zolvi.example"});
}

}  // namespace
