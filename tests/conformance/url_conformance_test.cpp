// Runs the URL Standard's web-platform-tests data: urltestdata.json (or the
// file named by ZOLVI_URL_TESTDATA) and toascii.json (ZOLVI_TOASCII_TESTDATA).
#include <gtest/gtest.h>

#include <set>

#include <unicode/uvernum.h>

#include "tests/conformance/wpt_json.hpp"
#include "window_shell/core/url/url.hpp"

namespace {

using nlohmann::json;
using zolvi::conformance::data_path;
using zolvi::conformance::load_wpt_json;

std::string describe(const json& c) { return c.dump(); }

// Compares one parse against the expected record; returns "" when it matches.
std::string check_case(const json& c) {
  const std::string input = c.at("input").get<std::string>();
  zs::result<zs::url> got = zs::error{""};
  if (c.contains("base") && c["base"].is_string()) {
    got = zs::parse_url(input, std::string_view(c["base"].get_ref<const std::string&>()));
  } else {
    got = zs::parse_url(input);
  }
  bool expect_failure = c.value("failure", false);
  if (expect_failure) return got.ok() ? "parsed as " + got->href() + ", expected failure" : "";
  if (!got.ok()) return "failed with " + got.failure().text;
  const zs::url& u = *got;
  std::string diff;
  auto cmp = [&](const char* key, const std::string& have) {
    if (c.contains(key) && c[key].get<std::string>() != have)
      diff += std::string(" ") + key + "=" + json(have).dump() + " (want " + c[key].dump() + ")";
  };
  cmp("href", u.href());
  cmp("origin", u.origin());
  cmp("protocol", u.protocol());
  cmp("username", u.username);
  cmp("password", u.password);
  cmp("host", u.host_and_port());
  cmp("hostname", u.hostname());
  cmp("port", u.port_text());
  cmp("pathname", u.pathname());
  cmp("search", u.search());
  cmp("hash", u.hash());
  return diff;
}

TEST(url_conformance, url_test_data) {
  json data = load_wpt_json(data_path("ZOLVI_URL_TESTDATA", "urltestdata.json"));
  int run = 0, failed = 0;
  for (const auto& c : data) {
    if (!c.is_object()) continue;
    ++run;
    std::string diff = check_case(c);
    if (!diff.empty()) {
      ++failed;
      ADD_FAILURE() << describe(c) << "\n  ->" << diff;
    }
  }
  std::cout << run - failed << " of " << run << " cases pass\n";
  EXPECT_GT(run, 0);
}

// Hosts whose UTS #46 mapping changed with Unicode 15.1 (IDNA mapping table
// revision 31): ICU before 74 implements Unicode 15.0 and refuses or maps
// them the old way. Newer ICU must pass them.
const std::set<std::string>& older_unicode_hosts() {
  static const std::set<std::string> hosts = {"look\u180Eout.net", "look\u206Bout.net", "\u04C0.com",
                                              "\U0002F868.com",    "\u2183.com",        "\u1E9E.com",
                                              "\u1E9E.foo.com"};
  return hosts;
}

bool icu_predates_unicode_15_1() { return U_ICU_VERSION_MAJOR_NUM < 74; }

// Each host is parsed as the host of a special URL; an "output" of null is a
// failure.
TEST(url_conformance, to_ascii) {
  json data = load_wpt_json(data_path("ZOLVI_TOASCII_TESTDATA", "toascii.json"));
  int run = 0, failed = 0, excused = 0;
  for (const auto& c : data) {
    if (!c.is_object()) continue;
    ++run;
    const std::string input = c.at("input").get<std::string>();
    auto got = zs::parse_url("https://" + input + "/x");
    std::string diff;
    if (c["output"].is_null()) {
      if (got.ok()) diff = "parsed with host " + got->host + ", expected failure";
    } else if (!got.ok()) {
      diff = "failed with " + got.failure().text;
    } else if (got->host != c["output"].get<std::string>()) {
      diff = "host " + got->host;
    } else if (got->pathname() != "/x") {
      diff = "pathname " + got->pathname();
    }
    if (!diff.empty() && icu_predates_unicode_15_1() && older_unicode_hosts().count(input)) {
      std::cout << "older Unicode in ICU " U_ICU_VERSION ": " << describe(c) << " -> " << diff << "\n";
      ++excused;
      continue;
    }
    if (!diff.empty()) {
      ++failed;
      ADD_FAILURE() << describe(c) << "\n  -> " << diff;
    }
  }
  std::cout << run - failed - excused << " of " << run << " cases pass, " << excused
            << " fail only for ICU's older Unicode\n";
  EXPECT_GT(run, 0);
}

// The UTF-8 column of percent-encoding.json, through a special URL's query
// (the other encodings do not apply: URLs here are always UTF-8).
TEST(url_conformance, percent_encoding) {
  json data = load_wpt_json(data_path("ZOLVI_PERCENT_ENCODING_TESTDATA", "percent-encoding.json"));
  int run = 0;
  for (const auto& c : data) {
    if (!c.is_object() || !c["output"].contains("utf-8")) continue;
    ++run;
    auto got = zs::parse_url("https://doesnotmatter.invalid/?" + c["input"].get<std::string>() + "#");
    ASSERT_TRUE(got.ok()) << describe(c);
    EXPECT_EQ(got->search(), "?" + c["output"]["utf-8"].get<std::string>()) << describe(c);
  }
  EXPECT_GT(run, 0);
}

}  // namespace
