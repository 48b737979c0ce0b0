/*
 * Tests the path a page address takes through the settings code. read_page_address turns a JSON
 * string into one of three kinds (application path, external address, custom scheme address).
 * resolve_page_address turns that into the address the web view loads, against one of the
 * program's two origins. resolve_page_window_address does the same for a page's own window but
 * refuses every scheme except http, https and the program's own pages. Refusals carry a failure
 * text that the tests check word for word.
 */
#include <gtest/gtest.h>

#include "window_shell/core/window_settings/page_address.hpp"

namespace {

using json = nlohmann::json;

// The program's own pages are served on one of these two origins, a custom scheme or plain http,
// so every row is resolved against both.
const char* const gtk_origin = "zolvi://localhost";
const char* const http_origin = "http://zolvi.localhost";

// One row per text: the kind name page_address_kind must give, and the expected loaded address on
// each origin.
struct resolved_row {
  const char* text;
  const char* kind;
  const char* on_gtk;  // what the web view loads on each origin
  const char* on_http;
};

// Application paths resolve as references against the origin's root: "index.html" becomes the root
// itself, "a/../b c" loses its dot segments and escapes the space as %20, and "#top" keeps its
// fragment. External addresses get a lower-case scheme and host and a "/" path. "C:/Users/..." is
// read as an address with the scheme "c", not as a file path.
TEST(page_address, kinds_and_what_they_resolve_to) {
  const resolved_row rows[] = {
      {"index.html", "application_path", "zolvi://localhost/", "http://zolvi.localhost/"},
      {"", "application_path", "zolvi://localhost/", "http://zolvi.localhost/"},
      {"?time=1700000000000", "application_path", "zolvi://localhost/?time=1700000000000",
       "http://zolvi.localhost/?time=1700000000000"},
      {"login/index.html", "application_path", "zolvi://localhost/login/index.html",
       "http://zolvi.localhost/login/index.html"},
      {"/index.html", "application_path", "zolvi://localhost/index.html", "http://zolvi.localhost/index.html"},
      {"a/../b c", "application_path", "zolvi://localhost/b%20c", "http://zolvi.localhost/b%20c"},
      {"#top", "application_path", "zolvi://localhost/#top", "http://zolvi.localhost/#top"},
      {"https://manage.zolvi.example/x?time=1", "external_address", "https://manage.zolvi.example/x?time=1",
       "https://manage.zolvi.example/x?time=1"},
      {"HTTP://Chat.Zolvi.Example", "external_address", "http://chat.zolvi.example/", "http://chat.zolvi.example/"},
      {"C:/Users/zolvi/page.html", "custom_scheme_address", "c:/Users/zolvi/page.html", "c:/Users/zolvi/page.html"},
      {"mailto:help@zolvi.example", "custom_scheme_address", "mailto:help@zolvi.example", "mailto:help@zolvi.example"},
      {"zolvi://localhost/other", "custom_scheme_address", "zolvi://localhost/other", "zolvi://localhost/other"},
  };
  for (const auto& r : rows) {
    auto address = zs::read_page_address(json(r.text));
    ASSERT_TRUE(address.ok()) << r.text;
    EXPECT_EQ(zs::page_address_kind(address.value()), r.kind) << r.text;
    // Pairs each origin with the column it must produce, so one loop body checks both origins.
    for (auto [origin, expected] : {std::pair{gtk_origin, r.on_gtk}, {http_origin, r.on_http}}) {
      auto loaded = zs::resolve_page_address(address.value(), origin);
      ASSERT_TRUE(loaded.ok()) << r.text << " on " << origin << ": " << loaded.failure().text;
      EXPECT_EQ(loaded.value(), expected) << r.text << " on " << origin;
    }
  }
}

// Reading does not resolve: the application path holds its text exactly as given, and
// page_address_text returns that text.
TEST(page_address, application_path_keeps_its_text) {
  auto address = zs::read_page_address(json("?time=5"));
  ASSERT_TRUE(address.ok());
  EXPECT_EQ(address.value(), zs::page_address{zs::application_path{"?time=5"}});
  EXPECT_EQ(zs::page_address_text(address.value()), "?time=5");
}

// These texts look absolute but do not parse, so reading classes them as application paths; the
// failure only comes at resolving, and its text must quote the input.
TEST(page_address, texts_that_do_not_resolve_are_refused) {
  // Not absolute addresses, so application paths; as references against the
  // origin's root they still fail.
  for (const char* text : {"https://[::1", "https://", "http://zolvi.example:99999/"}) {
    auto address = zs::read_page_address(json(text));
    ASSERT_TRUE(address.ok()) << text;
    EXPECT_EQ(zs::page_address_kind(address.value()), "application_path") << text;
    for (const char* origin : {gtk_origin, http_origin}) {
      auto loaded = zs::resolve_page_address(address.value(), origin);
      ASSERT_FALSE(loaded.ok()) << text << " on " << origin << " gave " << loaded.value();
      EXPECT_NE(loaded.failure().text.find(text), std::string::npos) << loaded.failure().text;
    }
  }
}

// Any JSON value that is not a string fails reading with the single fixed "no form" message,
// whatever its type.
TEST(page_address, values_that_are_not_strings_match_no_form) {
  for (const char* text : {"5", "null", "true", "[\"index.html\"]", "{\"url\":\"x\"}"}) {
    auto address = zs::read_page_address(json::parse(text));
    ASSERT_FALSE(address.ok()) << text;
    EXPECT_EQ(address.failure().text, "data did not match any form of page address") << text;
  }
}

// Where a page may have a window opened, on both forms of the program's
// own origin: http and https anywhere, and the program's own pages.
TEST(page_address, a_page_window_opens_only_on_http_https_and_the_programs_own_pages) {
  // A null loaded field means refused. In that case scheme names the scheme the refusal must
  // report.
  struct row {
    const char* text;
    const char* origin;
    const char* loaded;  // nullptr: refused, for the scheme below
    const char* scheme;
  };
  // "//host/m" takes the origin's scheme, so on the http origin it becomes an http address.
  // Own-scheme addresses pass only with host localhost, no port, on the custom origin;
  // "//etc/passwd" on that origin becomes such an address with host "etc" and is refused.
  const row rows[] = {
      {"https://manage.zolvi.example/m", gtk_origin, "https://manage.zolvi.example/m", nullptr},
      {"HTTP://manage.zolvi.example", http_origin, "http://manage.zolvi.example/", nullptr},
      {"", gtk_origin, "zolvi://localhost/", nullptr},
      {"index.html", http_origin, "http://zolvi.localhost/", nullptr},
      {"chat.html?x=1", gtk_origin, "zolvi://localhost/chat.html?x=1", nullptr},
      {"//manage.zolvi.example/m", http_origin, "http://manage.zolvi.example/m", nullptr},
      {"zolvi://localhost/a", gtk_origin, "zolvi://localhost/a", nullptr},
      {"zolvi://localhost:8080/a", gtk_origin, nullptr, "zolvi"},
      {"zolvi://other/a", gtk_origin, nullptr, "zolvi"},
      {"zolvi://localhost/a", http_origin, nullptr, "zolvi"},
      {"//etc/passwd", gtk_origin, nullptr, "zolvi"},
      {"file:///etc/passwd", gtk_origin, nullptr, "file"},
      {"FILE:/etc/passwd", http_origin, nullptr, "file"},
      {"javascript:alert(1)", gtk_origin, nullptr, "javascript"},
      {"view-source:https://manage.zolvi.example/", http_origin, nullptr, "view-source"},
      {"blob:https://manage.zolvi.example/1", gtk_origin, nullptr, "blob"},
      {"ftp://manage.zolvi.example/", gtk_origin, nullptr, "ftp"},
      {"data:,x", http_origin, nullptr, "data"},
      {"about:blank", gtk_origin, nullptr, "about"},
      {"ws://manage.zolvi.example/", gtk_origin, nullptr, "ws"},
  };
  for (const auto& r : rows) {
    auto address = zs::read_page_address(json(r.text));
    ASSERT_TRUE(address.ok()) << r.text;
    // Same reading as the earlier tests, but here the window form of resolving adds the scheme
    // check.
    auto loaded = zs::resolve_page_window_address(address.value(), r.origin);
    if (r.loaded) {
      ASSERT_TRUE(loaded.ok()) << r.text << " on " << r.origin << ": " << loaded.failure().text;
      EXPECT_EQ(loaded.value(), r.loaded) << r.text << " on " << r.origin;
    } else {
      ASSERT_FALSE(loaded.ok()) << r.text << " on " << r.origin << " gave " << loaded.value();
      // The expected text is built by page_window_scheme_text from the scheme, so the test follows
      // that function's wording.
      EXPECT_EQ(loaded.failure().text, zs::page_window_scheme_text(r.scheme)) << r.text << " on " << r.origin;
    }
  }
}

}  // namespace
