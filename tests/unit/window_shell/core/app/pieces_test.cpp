// The small pieces under the application: labels, the page-call key's
// encoding, the state store, the task runtime, answers and script order.
#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "window_shell/builder/new_app_builder.hpp"
#include "window_shell/core/app/app_builder.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/label.hpp"
#include "window_shell/core/app/page_command.hpp"
#include "window_shell/core/app/page_scripts.hpp"
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/core/app/state_store.hpp"
#include "window_shell/core/app/task_runtime.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/testing/test_backend.hpp"

namespace {

// Valid labels are made of letters and digits in the Unicode sense, plus '-', '/', ':' and '_'. A
// blank, '.', tab, ';', the two bad bytes and the emoji row are rejected, and so is the empty
// string.
TEST(label, letters_digits_and_four_marks_in_the_unicode_sense) {
  struct row {
    const char* label;
    bool valid;
  };
  const row rows[] = {
      {"main", true},   {"manageWindow", true}, {"", false},          {"a-b/c:d_e", true},
      {"窗口", true},   {"Ünïcode٣", true},     {"has blank", false}, {"full.stop", false},
      {"tab\t", false}, {"semi;", false},       {"\xff\xfe", false},  {"emoji\xF0\x9F\x98\x80", false},
  };
  for (const auto& r : rows) EXPECT_EQ(zs::is_valid_label(r.label), r.valid) << r.label;
  // At most 1024 bytes, whatever the characters.
  EXPECT_TRUE(zs::is_valid_label(std::string(1024, 'a')));
  EXPECT_FALSE(zs::is_valid_label(std::string(1025, 'a')));
  // The loop adds a three-byte character while it still fits: 341 characters make 1023 bytes,
  // which passes. One more makes 1026, which fails.
  std::string wide;
  while (wide.size() + 3 <= 1024) wide += "窗";
  EXPECT_TRUE(zs::is_valid_label(wide));
  EXPECT_FALSE(zs::is_valid_label(wide + "窗"));
  EXPECT_EQ(zs::text::label_invalid(""), "a window label has at least one character");
  // The message reports the actual byte count, however large it is.
  EXPECT_EQ(zs::text::label_invalid(std::string(20'000'000, 'a')),
            "a window label has at most 1024 bytes, not 20000000");
}

TEST(page_call_key, is_twenty_z85_characters_and_fresh_per_run) {
  // The reference vector of the Z85 definition.
  const unsigned char hello[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(zs::z85_encode(hello, 8), "HelloWorld");

  zs::testing::test_backend first_backend, second_backend;
  auto first = zs::application::build(zs::new_empty_app_builder(), {}, first_backend, {"com.example.app", true});
  auto second = zs::application::build(zs::new_empty_app_builder(), {}, second_backend, {"com.example.app", true});
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  // Z85 turns each 4 bytes into 5 characters, so a 16-byte key gives 20 characters. Two separate
  // builds produce different keys.
  EXPECT_EQ(first.value()->page_call_key().size(), 20u);
  EXPECT_NE(first.value()->page_call_key(), second.value()->page_call_key());
}

// The key is the 16 bytes of the backend's generator as Z85; a generator that
// fails gives no application.
TEST(page_call_key, comes_from_the_backends_generator_and_fails_with_it) {
  struct counting_source final : zs::random_source {
    bool works = true;
    // The generator writes each byte's index, so a working build gets the Z85 of 0 to 15. When
    // works is false, the bytes are filled but reported as failed.
    bool fill(std::span<unsigned char> bytes) override {
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i);
      return works;
    }
  } source;
  const unsigned char counted[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  zs::testing::test_backend backend;
  backend.given_random = &source;
  auto made = zs::application::build(zs::new_empty_app_builder(), {}, backend, {"com.example.app", true});
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made.value()->page_call_key(), zs::z85_encode(counted, 16));

  // The same source now reports failure. The build then returns the random_failed text instead of
  // an application.
  source.works = false;
  zs::testing::test_backend failing;
  failing.given_random = &source;
  auto failed = zs::application::build(zs::new_empty_app_builder(), {}, failing, {"com.example.app", true});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.failure().text, zs::text::random_failed);
}

struct flag {
  bool value = false;
};

// The store is keyed by type. A lookup for a type never registered returns null.
TEST(state_store, first_registration_wins_and_lookups_return_it) {
  zs::state_store store;
  EXPECT_EQ(store.get_managed_state<flag>(), nullptr);
  auto kept = std::make_shared<flag>();
  auto dropped = std::make_shared<flag>();
  dropped->value = true;
  EXPECT_TRUE(store.register_state(kept));
  // A second registration for the same type is refused with false, and the first value stays in
  // place.
  EXPECT_FALSE(store.register_state(dropped));
  EXPECT_EQ(store.get_managed_state<flag>(), kept);
  EXPECT_EQ(dropped.use_count(), 1);                   // the store kept no reference to the refused value
  EXPECT_EQ(store.get_managed_state<int>(), nullptr);  // keyed by type
}

// A task that throws does not stop the pool. The next task still runs, and it runs on a thread
// other than the caller's.
TEST(task_runtime, runs_off_the_calling_thread_and_survives_a_failing_task) {
  const auto caller = std::this_thread::get_id();
  auto failing = zs::spawn_task([] { throw std::runtime_error("boom"); });
  std::atomic<bool> ran_elsewhere{false};
  auto handle = zs::spawn_task([&] { ran_elsewhere = std::this_thread::get_id() != caller; });
  failing.wait();
  handle.wait();
  EXPECT_TRUE(ran_elsewhere);
  // With two tasks spawned back to back, the pool has at least two workers.
  EXPECT_GE(zs::task_worker_count(), 2u);

  // Detached tasks still run.
  std::atomic<int> count{0};
  std::vector<zs::join_handle> handles;
  for (int i = 0; i < 16; ++i) handles.push_back(zs::spawn_task([&] { ++count; }));
  for (auto& h : handles) h.wait();
  EXPECT_EQ(count, 16);
}

// A channel answers once. The second answer throws a logic_error with "resolver consumed", and the
// responder is not called again.
TEST(answer_invoke, answers_once_then_reports_resolver_consumed) {
  auto slot = std::make_shared<zs::answer_slot>();
  int calls = 0;
  slot->responder = [&](zs::page_command_answer answer) {
    ++calls;
    EXPECT_TRUE(answer.ok);
  };
  // The channel shares the slot, so the responder is the one set above.
  zs::answer_channel channel{{}, "get_tauri_key", 7, 8, slot};
  zs::answer_invoke(channel, zs::page_command_answer::success("key"));
  EXPECT_EQ(calls, 1);
  try {
    zs::answer_invoke(channel, zs::page_command_answer::success("again"));
    FAIL() << "second answer went through";
  } catch (const std::logic_error& failure) {
    EXPECT_STREQ(failure.what(), "resolver consumed");
  }
  EXPECT_EQ(calls, 1);
}

// Each part returns a number tag, so the composed list shows the order in which
// compose_startup_scripts places the parts.
class numbered_source final : public zs::page_script_source {
 public:
  std::string marker() const override { return "1"; }
  std::string transport() const override { return "2"; }
  std::string labels(std::string_view w, std::string_view v) const override {
    return "3:" + std::string(w) + "/" + std::string(v);
  }
  // The two flags decide whether the freeze text and the api text surround the core text for the
  // given origin.
  std::vector<std::string> core(bool freeze, bool api, std::string_view origin) const override {
    std::vector<std::string> out;
    if (freeze) out.push_back("4:freeze");
    out.push_back("4:core:" + std::string(origin));
    if (api) out.push_back("4:api");
    return out;
  }
};

TEST(startup_scripts, come_in_the_fixed_order_and_skip_empty_texts) {
  numbered_source source;
  // With these options the core part gives no freeze text but does give the api text. The key
  // "KEY" appears in none of the outputs. The empty plug-in script is dropped, and the last list
  // is copied in the order given.
  const auto scripts = zs::compose_startup_scripts(source, {"KEY", "w", "v", false, true, "zolvi://localhost"},
                                                   {"5:os", "", "5:opener"}, {"6:dialog", "6:opener", "6:os"});
  const std::vector<std::string> expected = {
      "1", "2", "3:w/v", "4:core:zolvi://localhost", "4:api", "5:os", "5:opener", "6:dialog", "6:opener", "6:os"};
  EXPECT_EQ(scripts, expected);
}

// Appending a plug-in whose name is already present removes the old entry and puts the new one at
// the end. The list os, dialog, os therefore becomes dialog, os, and the tag shows the later "os"
// won.
TEST(app_builder, append_plugin_replaces_a_plugin_of_the_same_name_at_the_end) {
  struct named final : zs::plugin {
    named(std::string n, int t) : name_(std::move(n)), tag(t) {}
    std::string name() const override { return name_; }
    std::string name_;
    int tag;
  };
  auto builder = zs::new_app_builder();
  ASSERT_TRUE(builder.ok());
  zs::append_plugin(*builder, std::make_unique<named>("os", 1));
  zs::append_plugin(*builder, std::make_unique<named>("dialog", 2));
  zs::append_plugin(*builder, std::make_unique<named>("os", 3));
  ASSERT_EQ(builder->plugins.size(), 2u);
  EXPECT_EQ(builder->plugins[0]->name(), "dialog");
  EXPECT_EQ(builder->plugins[1]->name(), "os");
  EXPECT_EQ(static_cast<named&>(*builder->plugins[1]).tag, 3);
}

}  // namespace
