/*
 * Checks make_own_origin and decide_page_origin. A page is local only when its address belongs to
 * the program's own origin, given either in the custom-scheme form or in the http-host form;
 * otherwise it is remote and keeps its full address. As the rows show, the custom-scheme form
 * needs the exact host, no port and the same case. The http form also accepts https, any port and
 * any case, because such hosts are lower-cased, but never a longer or shorter host. Registered
 * protocol names add further local http hosts.
 */
#include "window_shell/core/gate/local_origin.hpp"

#include <gtest/gtest.h>

#include "tests/support/access_fixture.hpp"

namespace {

struct origin_case {
  const char* own;
  const char* page;
  bool local;
};

// The same page addresses judged against both forms of the program's origin.
const origin_case origin_cases[] = {
    {"zolvi://localhost", "zolvi://localhost/index.html", true},
    {"zolvi://localhost", "zolvi://localhost/", true},
    {"zolvi://localhost", "zolvi://localhost:8080/index.html", false},
    {"zolvi://localhost", "zolvi://other/index.html", false},
    {"zolvi://localhost", "http://localhost/index.html", false},
    {"zolvi://localhost", "https://localhost/", false},
    {"zolvi://localhost", "http://zolvi.localhost/index.html", false},
    {"zolvi://localhost", "https://manage.zolvi.example/", false},
    {"zolvi://localhost", "ZOLVI://LOCALHOST/index.html", false},  // opaque hosts keep their case
    {"http://zolvi.localhost", "http://zolvi.localhost/index.html", true},
    {"http://zolvi.localhost", "https://zolvi.localhost/index.html", true},
    {"http://zolvi.localhost", "http://zolvi.localhost:9000/", true},
    {"http://zolvi.localhost", "HTTP://ZOLVI.LOCALHOST/", true},  // special hosts are lower-cased
    {"http://zolvi.localhost", "http://zolvi.localhost.evil.example/", false},
    {"http://zolvi.localhost", "http://evil.zolvi.localhost/", false},
    {"http://zolvi.localhost", "http://localhost/", false},
    {"http://zolvi.localhost", "zolvi://localhost/index.html", false},
    {"http://zolvi.localhost", "ws://zolvi.localhost/", false},
    {"http://zolvi.localhost", "file:///index.html", false},
    {"http://zolvi.localhost", "https://manage.zolvi.example/", false},
};

// Each row builds its own origin from its first column, so the same page can be local under one
// form and remote under the other.
TEST(local_origin, pages_of_the_program_are_local_for_either_origin_form) {
  for (const auto& c : origin_cases) {
    auto own = zs::make_own_origin(c.own);
    ASSERT_TRUE(own.ok()) << c.own;
    auto origin = zs::decide_page_origin(access_fixture::parse(c.page), *own);
    EXPECT_EQ(origin.is_local(), c.local) << c.own << " / " << c.page;
    if (!origin.is_local()) {
      // A remote call keeps the page's full address.
      EXPECT_EQ(origin.remote_address->href(), access_fixture::parse(c.page).href());
    }
  }
}

TEST(local_origin, registered_protocols_are_local_by_their_first_host_label) {
  auto own = zs::make_own_origin("http://zolvi.localhost", {"tray"});
  ASSERT_TRUE(own.ok());
  auto judge = [&](const char* page) { return zs::decide_page_origin(access_fixture::parse(page), *own).is_local(); };
  EXPECT_TRUE(judge("http://tray.localhost/icon.png"));
  EXPECT_TRUE(judge("http://tray.localhost:81/"));
  EXPECT_FALSE(judge("http://tray.anything.example/"));    // a remote host that begins like one
  EXPECT_FALSE(judge("https://tray.localhost/icon.png"));  // not the asset address's scheme
  EXPECT_FALSE(judge("http://traybar.localhost/"));
  EXPECT_FALSE(judge("http://menu.localhost/"));
}

TEST(local_origin, own_origin_must_parse_and_name_a_host) {
  EXPECT_FALSE(zs::make_own_origin("not an address").ok());
  // A scheme followed by text without "//" parses but names no host, so it is refused as an own
  // origin.
  EXPECT_FALSE(zs::make_own_origin("zolvi:localhost").ok());
  EXPECT_TRUE(zs::make_own_origin("zolvi://localhost").ok());
}

}  // namespace
