// Runs the URL Standard's web-platform-tests data: urltestdata.json (or the
// file named by ZOLVI_URL_TESTDATA), toascii.json (ZOLVI_TOASCII_TESTDATA),
// IdnaTestV2.json (ZOLVI_IDNA_TESTDATA) and percent-encoding.json
// (ZOLVI_PERCENT_ENCODING_TESTDATA).
#include <gtest/gtest.h>

#include <string>

#include <unicode/uchar.h>
#include <unicode/uvernum.h>

#include "tests/conformance/wpt_json.hpp"
#include "window_shell/core/base/utf8.hpp"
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

// Code points whose UTS #46 status changed with Unicode 15.1 (IDNA mapping
// table revision 31): the default-ignorable ones are now ignored, and a few
// capitals and compatibility ideographs are now mapped. ICU before 74
// implements Unicode 15.0 and refuses or maps them the old way; newer ICU must
// pass every case that holds them.
bool changed_with_unicode_15_1(char32_t c) {
  return c == 0x04C0 || (c >= 0x10A0 && c <= 0x10C5) || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 ||
         c == 0x180E || c == 0x1E9E || c == 0x206B || c == 0x2132 || c == 0x2183 || c == 0x3164 || c == 0xFFA0 ||
         (c >= 0x1D173 && c <= 0x1D17A) || c == 0x2F868;
}

bool icu_predates_unicode_15_1() { return U_ICU_VERSION_MAJOR_NUM < 74; }

// Why a case that failed may fail with this ICU and no fault of ours, or "".
// A code point this ICU's Unicode does not assign yet (the data follow a later
// Unicode) is disallowed by every version that does not know it.
std::string older_unicode(const std::string& input) {
  for (std::size_t at = 0; at < input.size();) {
    const char32_t c = zs::next_code_point(input, &at);
    if (u_charType(static_cast<UChar32>(c)) == U_UNASSIGNED) return "unassigned in ICU " U_ICU_VERSION;
    if (icu_predates_unicode_15_1() && changed_with_unicode_15_1(c)) return "older Unicode in ICU " U_ICU_VERSION;
  }
  return "";
}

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
    if (const std::string why = diff.empty() ? "" : older_unicode(input); !why.empty()) {
      std::cout << why << ": " << describe(c) << " -> " << diff << "\n";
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

// UTS #46's own cases, through the host parser as the web-platform-tests
// runner sends them: the code points that would end the host (":", "/", "?",
// "#", "\\") are percent-encoded first, so the host parser sees them too.
TEST(url_conformance, idna_test_v2) {
  json data = load_wpt_json(data_path("ZOLVI_IDNA_TESTDATA", "IdnaTestV2.json"));
  int run = 0, failed = 0, excused = 0;
  for (const auto& c : data) {
    if (!c.is_object()) continue;
    const std::string input = c.at("input").get<std::string>();
    if (input.empty()) continue;  // an empty host is no URL to parse
    ++run;
    std::string encoded;
    for (char ch : input) {
      if (ch == ':' || ch == '/' || ch == '?' || ch == '#' || ch == '\\') {
        static const char hex[] = "0123456789ABCDEF";
        encoded += '%';
        encoded += hex[static_cast<unsigned char>(ch) >> 4];
        encoded += hex[static_cast<unsigned char>(ch) & 0xF];
      } else {
        encoded += ch;
      }
    }
    auto got = zs::parse_url("https://" + encoded + "/x");
    std::string diff;
    if (c["output"].is_null()) {
      if (got.ok()) diff = "parsed with host " + got->host + ", expected failure";
    } else if (!got.ok()) {
      diff = "failed with " + got.failure().text;
    } else {
      const std::string want = c["output"].get<std::string>();
      if (got->host != want)
        diff = "host " + got->host;
      else if (got->href() != "https://" + want + "/x")
        diff = "href " + got->href();
    }
    if (const std::string why = diff.empty() ? "" : older_unicode(input); !why.empty()) {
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
