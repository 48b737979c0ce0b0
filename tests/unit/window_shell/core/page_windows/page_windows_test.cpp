/*
 * Tests how a page may open windows and how popups are shaped. decide_new_window takes a requested
 * address, the opener's address and rules built from the program's own origin plus one remote-page
 * pattern, and gives one of three answers with either a normalised address or a refusal message.
 * console_address quotes an address for that message within a length cap. fit_popup_frame clamps a
 * popup's asked geometry, and popup_title cleans its title.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "window_shell/core/page_windows/new_window_policy.hpp"
#include "window_shell/core/page_windows/popup_window.hpp"
#include "window_shell/core/urlpattern/url_pattern.hpp"
#include "window_shell/core/window_settings/window_limits.hpp"

namespace {

using zs::new_window_answer;

// Builds the rules every decision test uses: the given text becomes the own origin, and a single
// pattern admitting https hosts under one wildcard domain is the only remote rule. EXPECT is used
// because a helper that returns a value cannot hold an ASSERT.
zs::window_page_rules rules_for(const std::string& own) {
  auto origin = zs::make_own_origin(own);
  EXPECT_TRUE(origin.ok());
  auto pattern = zs::parse_remote_page_pattern("https://*.zolvi.example");
  EXPECT_TRUE(pattern.ok());
  return zs::window_page_rules(std::move(origin.value()),
                               {std::make_shared<const zs::url_pattern>(std::move(pattern.value()))});
}

// Turns an answer into text so that a mismatch prints a name rather than a number; refused and
// anything outside the two named cases both come out as "refused".
const char* name(new_window_answer a) {
  switch (a) {
    case new_window_answer::related_window:
      return "related_window";
    case new_window_answer::default_handler:
      return "default_handler";
    case new_window_answer::refused:
      break;
  }
  return "refused";
}

TEST(new_window_policy, opens_own_and_admitted_pages_hands_other_web_mail_and_phone_addresses_on_refuses_the_rest) {
  struct row {
    const char* requested;
    const char* opener;
    new_window_answer answer;
    const char* address;
  };
  const std::string chat = "https://chat.zolvi.example/chat/";
  // Row groups: own-scheme and admitted https pages open a related window with the address
  // normalised (case lowered, default port dropped); http, another port, other hosts (one only
  // prefixed by the admitted domain), mailto and tel go to the default handler; an empty or blank
  // request opens only from an own or admitted opener; every other scheme, and an unparsable host,
  // is refused.
  const row rows[] = {
      {"zolvi://localhost/index.html", "zolvi://localhost/", new_window_answer::related_window,
       "zolvi://localhost/index.html"},
      {"https://chat.zolvi.example/chat/?c=1#m", chat.c_str(), new_window_answer::related_window,
       "https://chat.zolvi.example/chat/?c=1#m"},
      // Another admitted host of the same site, and the opener's own origin.
      {"https://manage.zolvi.example/x", chat.c_str(), new_window_answer::related_window,
       "https://manage.zolvi.example/x"},
      {"HTTPS://CHAT.zolvi.example:443/a", chat.c_str(), new_window_answer::related_window,
       "https://chat.zolvi.example/a"},
      // The patterns admit https on the default port only.
      {"http://chat.zolvi.example/", chat.c_str(), new_window_answer::default_handler, "http://chat.zolvi.example/"},
      {"https://chat.zolvi.example:8443/", chat.c_str(), new_window_answer::default_handler,
       "https://chat.zolvi.example:8443/"},
      {"https://outsider.example/page", chat.c_str(), new_window_answer::default_handler,
       "https://outsider.example/page"},
      {"https://zolvi.example.outsider.example/", chat.c_str(), new_window_answer::default_handler,
       "https://zolvi.example.outsider.example/"},
      {"mailto:someone@zolvi.example", chat.c_str(), new_window_answer::default_handler,
       "mailto:someone@zolvi.example"},
      {"tel:+8613800000000", chat.c_str(), new_window_answer::default_handler, "tel:+8613800000000"},
      // An empty window takes its opener's origin.
      {"", chat.c_str(), new_window_answer::related_window, "about:blank"},
      {"about:blank", "zolvi://localhost/index.html", new_window_answer::related_window, "about:blank"},
      {"", "https://outsider.example/", new_window_answer::refused, ""},
      {"about:blank", "about:blank", new_window_answer::refused, ""},
      {"about:srcdoc", chat.c_str(), new_window_answer::refused, ""},
      {"file:///etc/passwd", chat.c_str(), new_window_answer::refused, ""},
      {"javascript:alert(1)", chat.c_str(), new_window_answer::refused, ""},
      {"data:text/html,<script>alert(1)</script>", chat.c_str(), new_window_answer::refused, ""},
      {"blob:https://chat.zolvi.example/6f1e", chat.c_str(), new_window_answer::refused, ""},
      {"zolvi://elsewhere/index.html", chat.c_str(), new_window_answer::refused, ""},
      {"ftp://files.zolvi.example/", chat.c_str(), new_window_answer::refused, ""},
      {"view-source:https://chat.zolvi.example/", chat.c_str(), new_window_answer::refused, ""},
      {"https://[::1", chat.c_str(), new_window_answer::refused, ""},
  };
  const auto rules = rules_for("zolvi://localhost");
  for (const row& r : rows) {
    auto decision = zs::decide_new_window(r.requested, r.opener, rules);
    EXPECT_EQ(name(decision.answer), std::string(name(r.answer))) << r.requested << " from " << r.opener;
    // Only the prefix of a refusal is checked here; one full message is pinned in the refusal-text
    // test.
    if (r.answer == new_window_answer::refused) {
      EXPECT_TRUE(decision.refusal.starts_with("window not opened")) << decision.refusal;
    } else {
      EXPECT_EQ(decision.address, r.address) << r.requested;
      EXPECT_EQ(decision.refusal, "");
    }
  }
}

TEST(new_window_policy, the_own_origin_follows_the_backend) {
  // On an http backend the program's pages are http://zolvi.localhost, under
  // either scheme.
  const auto rules = rules_for("http://zolvi.localhost");
  for (const char* own : {"http://zolvi.localhost/index.html", "https://zolvi.localhost/a"}) {
    EXPECT_EQ(zs::decide_new_window(own, "http://zolvi.localhost/", rules).answer, new_window_answer::related_window)
        << own;
  }
  // This custom-scheme address opened a related window under the first rules; with an http own
  // origin it is refused, so admission follows the origin given to rules_for.
  EXPECT_EQ(zs::decide_new_window("zolvi://localhost/index.html", "http://zolvi.localhost/", rules).answer,
            new_window_answer::refused);
  EXPECT_EQ(zs::decide_new_window("", "http://zolvi.localhost/", rules).answer, new_window_answer::related_window);
}

TEST(new_window_policy, a_refusal_names_the_address_and_quotes_no_more_than_a_line_can_hold) {
  const auto rules = rules_for("zolvi://localhost");
  // The full message quotes the address in backticks and names the four schemes a new window may
  // open on.
  auto file = zs::decide_new_window("file:///etc/passwd", "zolvi://localhost/", rules);
  EXPECT_EQ(file.refusal,
            "window not opened on `file:///etc/passwd`: a new window opens only on an http, https, mailto or tel "
            "address");
  // A data address of megabytes is cut at a whole code point.
  const std::string huge = "data:text/plain," + std::string(300, 'a') + "汉字" + std::string(5'000'000, 'b');
  // An address of over five million bytes still yields a message under 400 bytes, and the quote
  // ends in a's, an ellipsis and a backtick, so the cut falls before the multi-byte characters
  // rather than through one.
  auto cut = zs::decide_new_window(huge, "zolvi://localhost/", rules);
  EXPECT_LT(cut.refusal.size(), 400u);
  EXPECT_NE(cut.refusal.find("aaaa…`"), std::string::npos) << cut.refusal;
  // With 254 ASCII bytes followed by one three-byte character, the character is dropped whole and
  // an ellipsis added; a short address is only wrapped in backticks.
  EXPECT_EQ(zs::console_address(std::string(254, 'x') + "汉"), "`" + std::string(254, 'x') + "…`");
  EXPECT_EQ(zs::console_address("short"), "`short`");
}

// Each row is a frame asked and the frame expected: one inside the limits is unchanged; huge
// positions and sizes are clamped to the window_limits bounds, keeping their sign; zero or
// negative sizes rise to min_popup_side; NaN or infinite fields each take the fallback's value for
// that field.
TEST(popup_window, a_frame_far_outside_the_limits_is_held_to_them_and_a_missing_number_takes_the_fallback) {
  using zs::popup_frame;
  namespace limits = zs::window_limits;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const popup_frame fallback{40, 50, 800, 600};
  struct row {
    popup_frame asked, fitted;
  };
  const row rows[] = {
      {{10, 20, 300, 200}, {10, 20, 300, 200}},
      {{-1e12, 1e12, 1e9, 99999999}, {-limits::max_position, limits::max_position, limits::max_size, limits::max_size}},
      {{0, 0, 0, -5}, {0, 0, zs::min_popup_side, zs::min_popup_side}},
      {{nan, inf, nan, -inf}, {40, 50, 800, 600}},
  };
  for (const row& r : rows) {
    const popup_frame got = zs::fit_popup_frame(r.asked, fallback);
    EXPECT_EQ(got.x, r.fitted.x);
    EXPECT_EQ(got.y, r.fitted.y);
    EXPECT_EQ(got.width, r.fitted.width);
    EXPECT_EQ(got.height, r.fitted.height);
  }
  // Even a fallback that is not a number gives a window within the limits.
  const popup_frame none = zs::fit_popup_frame({nan, nan, nan, nan}, {nan, nan, nan, nan});
  EXPECT_TRUE(limits::is_position(none.x) && limits::is_position(none.y));
  EXPECT_TRUE(limits::is_size(none.width) && none.width >= zs::min_popup_side);
}

// popup_title trims white space at both ends, the ideographic space included, turns tabs and
// control bytes inside into single spaces, and replaces an invalid byte with the replacement
// character; a title left empty gives way to the address.
TEST(popup_window, the_title_is_the_page_title_bounded_or_else_the_address) {
  EXPECT_EQ(zs::popup_title("  会话 12 \n", "https://chat.zolvi.example/c"), "会话 12");
  EXPECT_EQ(zs::popup_title("a\tb\x01"
                            "c",
                            "x"),
            "a b c");
  EXPECT_EQ(zs::popup_title(" \u3000 ", "https://chat.zolvi.example/c"), "https://chat.zolvi.example/c");
  EXPECT_EQ(zs::popup_title("\xff"
                            "x",
                            "y"),
            "\xef\xbf\xbd"
            "x");
  const std::string long_title(20'000'000, 'T');
  EXPECT_EQ(zs::popup_title(long_title, "x"), std::string(zs::max_popup_title, 'T'));
  std::string wide;
  for (int i = 0; i < 2000; ++i) wide += "字";
  const std::string cut = zs::popup_title(wide, "x");
  // Each of these characters takes three bytes in UTF-8, so a cut at max_popup_title characters is
  // three times that many bytes: the bound counts characters, not bytes.
  EXPECT_EQ(cut.size(), zs::max_popup_title * 3);
  // The address used in place of an empty title is cut to the same bound.
  EXPECT_EQ(zs::popup_title("", std::string(5000, 'a')).size(), zs::max_popup_title);
}

}  // namespace
