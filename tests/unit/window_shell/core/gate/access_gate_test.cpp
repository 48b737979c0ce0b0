/*
 * Checks access_gate::admit on page call sites. A command with the plugin: prefix is put to a
 * command_access and refused as "Command <key> not allowed by ACL" when no grant comes back; once
 * the application has a command manifest, bare names are judged the same way.
 * channel_fetch_command passes in every case. fake_access grants exact keys and records each key
 * asked. The shared fixture's authority then shows that the page origin, taken from its address,
 * decides the grant, and that concurrent calls get their own grant lists.
 */
#include "window_shell/core/gate/access_gate.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "tests/support/access_fixture.hpp"

namespace {

// A capability set that grants exactly the keys it is given, to everyone, and
// records what it was asked.
class fake_access : public zs::command_access {
 public:
  // std::less<> makes the lookup in check_command_access work with a std::string_view key.
  std::set<std::string, std::less<>> granted;
  bool app_manifest = false;
  // It is mutable because check_command_access is const and still records each key.
  mutable std::vector<std::string> asked;

  std::optional<std::vector<zs::command_grant>> check_command_access(std::string_view key, std::string_view,
                                                                     std::string_view,
                                                                     const zs::page_origin&) const override {
    asked.emplace_back(key);
    // The match is exact, so a different case or a trailing space is not granted.
    if (!granted.contains(key)) return std::nullopt;
    return std::vector<zs::command_grant>{zs::command_grant{}};
  }
  bool has_app_command_manifest() const override { return app_manifest; }
  const zs::resolved_scope* global_scope(std::string_view) const override { return nullptr; }
};

zs::own_origin gtk_origin() { return *zs::make_own_origin("zolvi://localhost"); }

TEST(access_gate, refuses_plugin_commands_without_grant_and_passes_other_names) {
  fake_access access;
  access.granted = {"plugin:window|close"};
  zs::access_gate gate(access, gtk_origin());
  auto page = access_fixture::parse("zolvi://localhost/index.html");
  auto call = [&](std::string_view key) { return gate.admit(zs::page_call_site{key, "main", "main", page}); };

  auto granted = call("plugin:window|close");
  ASSERT_TRUE(granted.ok());
  ASSERT_TRUE(granted->matched_grants.has_value());
  // A granted plugin command carries the grants that matched; a name that passes without judgement
  // carries none, as checked at the end of the loop.
  EXPECT_EQ(granted->matched_grants->size(), 1u);

  struct {
    std::string_view key;
    bool passes;
  } cases[] = {
      {"plugin:window|set_title", false},
      {"plugin:Window|close", false},
      {"plugin:", false},
      {"plugin:window|close ", false},
      {zs::channel_fetch_command, true},  // the shell's own channel, never judged
      {"get_tauri_key", true},
      {"open_window", true},
      {"Plugin:window|close", true},  // no prefix: not a plug-in command
      {"", true},
  };
  for (const auto& c : cases) {
    auto r = call(c.key);
    ASSERT_EQ(r.ok(), c.passes) << c.key;
    if (r.ok()) {
      EXPECT_FALSE(r->matched_grants.has_value()) << c.key;
    } else {
      EXPECT_EQ(r.failure().text, "Command " + std::string(c.key) + " not allowed by ACL");
    }
  }
  // Every call was put to the capability set, even the ones it cannot refuse.
  EXPECT_EQ(access.asked.size(), std::size(cases) + 1);
}

// With a manifest, open_window passes only because it is granted, and get_tauri_key is refused,
// while the channel command still passes.
TEST(access_gate, an_application_manifest_makes_bare_names_judged_too) {
  fake_access access;
  access.app_manifest = true;
  access.granted = {"open_window"};
  zs::access_gate gate(access, gtk_origin());
  auto page = access_fixture::parse("https://manage.zolvi.example/");
  EXPECT_TRUE(gate.admit({"open_window", "main", "main", page}).ok());
  auto refused = gate.admit({"get_tauri_key", "main", "main", page});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.failure().text, "Command get_tauri_key not allowed by ACL");
  EXPECT_TRUE(gate.admit({zs::channel_fetch_command, "main", "main", page}).ok());
}

// The fixture's authority grants plugin:window|close to the local page under either form of the
// own origin and to the manage host, as these rows expect. A local address of the other form
// counts as remote and is refused, and so is an unrelated remote host.
TEST(access_gate, decides_the_origin_from_the_page_address) {
  const auto& authority = access_fixture::authority();
  struct {
    const char* own;
    const char* page;
    bool admitted;
  } cases[] = {
      {"zolvi://localhost", "zolvi://localhost/index.html", true},
      {"zolvi://localhost", "http://zolvi.localhost/index.html", false},
      {"http://zolvi.localhost", "http://zolvi.localhost/index.html", true},
      {"http://zolvi.localhost", "zolvi://localhost/index.html", false},
      {"http://zolvi.localhost", "https://manage.zolvi.example/login", true},
      {"zolvi://localhost", "https://manage.zolvi.example/login", true},
      {"zolvi://localhost", "https://elsewhere.example/", false},
  };
  for (const auto& c : cases) {
    zs::access_gate gate(authority, *zs::make_own_origin(c.own));
    auto page = access_fixture::parse(c.page);
    auto r = gate.admit({"plugin:window|close", "main", "main", page});
    EXPECT_EQ(r.ok(), c.admitted) << c.own << " / " << c.page;
  }
}

// Four threads make 500 admits each, alternating between a local and a remote page. wrong counts
// any refusal and any grant list that is not exactly one entry, so zero means no call saw another
// call's result.
TEST(access_gate, concurrent_calls_each_get_their_own_copies) {
  const auto& authority = access_fixture::authority();
  zs::access_gate gate(authority, gtk_origin());
  auto local_page = access_fixture::parse("zolvi://localhost/index.html");
  auto remote_page = access_fixture::parse("https://chat.zolvi.example/im/room");
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        const auto& page = (t + i) % 2 ? local_page : remote_page;
        auto r = gate.admit({"plugin:event|listen", "chatwindow", "chatwindow", page});
        if (!r.ok() || r->matched_grants->size() != 1) ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
