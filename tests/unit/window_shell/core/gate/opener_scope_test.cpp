/*
 * Checks compile_opener_scope and opener_scope::check_open_url. The url entries of a resolved
 * scope are compiled into glob patterns matched against the raw address text. An address opens
 * when an allowed entry matches and no refused entry does, and any refusal reads "Not allowed to
 * open url " followed by the address. The fixture's opener scope admits exactly four address
 * kinds, case-sensitively, and refuses any call that names a program.
 */
#include "window_shell/core/gate/opener_scope.hpp"

#include <gtest/gtest.h>

#include "tests/support/access_fixture.hpp"

namespace {

// Failures are thrown rather than asserted, so this helper can return a value; a missing or
// uncompilable scope ends the test with the error text.
zs::opener_scope launcher_opener_scope() {
  const auto* scope = access_fixture::authority().global_scope("opener");
  if (!scope) throw std::runtime_error("no opener scope");
  auto compiled = zs::compile_opener_scope(*scope);
  if (!compiled.ok()) throw std::runtime_error(compiled.failure().text);
  return std::move(compiled).value();
}

TEST(opener_scope, admits_the_four_default_kinds_of_address_only) {
  auto scope = launcher_opener_scope();
  struct {
    const char* address;
    const char* program;  // nullptr: none named
    bool opens;
  } cases[] = {
      {"https://www.zolvi.example/signup/step?a=1&b=2#form", nullptr, true},
      {"http://www.zolvi.example/", nullptr, true},
      {"http://", nullptr, true},  // the glob sees text, not a parsed address
      {"mailto:someone@zolvi.example", nullptr, true},
      {"tel:+861234567", nullptr, true},
      {"file:///etc/passwd", nullptr, false},
      {"HTTPS://www.zolvi.example/", nullptr, false},
      {"Mailto:someone@zolvi.example", nullptr, false},
      {"https:/www.zolvi.example/", nullptr, false},
      {" https://www.zolvi.example/", nullptr, false},
      {"javascript:alert(1)", nullptr, false},
      {"ftp://files.zolvi.example/", nullptr, false},
      {"", nullptr, false},
      {"https://www.zolvi.example/", "firefox", false},
      {"https://www.zolvi.example/", "", false},
  };
  // program stays nullopt only for a null entry, so the "" row passes an empty program name, which
  // is still refused.
  for (const auto& c : cases) {
    std::optional<std::string_view> program;
    if (c.program) program = c.program;
    auto r = scope.check_open_url(c.address, program);
    EXPECT_EQ(r.ok(), c.opens) << c.address;
    if (!r.ok()) {
      EXPECT_EQ(r.failure().text, std::string("Not allowed to open url ") + c.address);
    }
  }
}

TEST(opener_scope, a_refused_entry_wins_over_an_allowed_one) {
  zs::resolved_scope scope;
  // Only url entries are matched against addresses; the path entry appears here to show it admits
  // nothing.
  scope.allowed_entries = {{{"url", "https://*"}}, {{"path", "$HOME/*"}}};
  scope.refused_entries = {{{"url", "https://private.zolvi.example/*"}}};
  auto compiled = zs::compile_opener_scope(scope);
  ASSERT_TRUE(compiled.ok());
  EXPECT_TRUE(compiled->check_open_url("https://www.zolvi.example/", std::nullopt).ok());
  auto refused = compiled->check_open_url("https://private.zolvi.example/x", std::nullopt);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.failure().text, "Not allowed to open url https://private.zolvi.example/x");
  // A path entry does not admit addresses.
  EXPECT_FALSE(compiled->check_open_url("$HOME/notes", std::nullopt).ok());
}

TEST(opener_scope, an_empty_scope_opens_nothing_and_a_bad_entry_fails_to_compile) {
  // An empty resolved scope compiles and refuses every address.
  auto empty = zs::compile_opener_scope({});
  ASSERT_TRUE(empty.ok());
  EXPECT_FALSE(empty->check_open_url("https://www.zolvi.example/", std::nullopt).ok());

  zs::resolved_scope bad;
  // The reversed range [z-a] makes compilation fail instead of yielding a pattern that matches
  // nothing.
  bad.allowed_entries = {{{"url", "https://[z-a]"}}};
  EXPECT_FALSE(zs::compile_opener_scope(bad).ok());
}

}  // namespace
