// Runs the URL Pattern Standard's web-platform-tests data,
// urlpatterntestdata.json (or the file named by ZOLVI_URLPATTERN_TESTDATA),
// the way the standard's own test harness reads it.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/conformance/wpt_json.hpp"
#include "window_shell/core/url/url.hpp"
#include "window_shell/core/urlpattern/url_pattern.hpp"

namespace {

using nlohmann::json;
using zolvi::conformance::data_path;
using zolvi::conformance::load_wpt_json;

// The order is fixed: check_case casts each index to zs::url_pattern_part, and
// derived_pattern_value tests indices by number. Protocol must stay 0 and hash must stay 7.
const char* const components[] = {"protocol", "username", "password", "hostname", "port", "pathname", "search", "hash"};

// Copies only the keys a record holds, so an absent key stays nullopt rather than becoming an
// empty string. A present value that is not a string makes get throw.
zs::url_pattern_init init_from(const json& o) {
  zs::url_pattern_init init;
  auto take = [&](const char* key, std::optional<std::string>& slot) {
    if (o.contains(key)) slot = o[key].get<std::string>();
  };
  take("protocol", init.protocol);
  take("username", init.username);
  take("password", init.password);
  take("hostname", init.hostname);
  take("port", init.port);
  take("pathname", init.pathname);
  take("search", init.search);
  take("hash", init.hash);
  take("baseURL", init.base_url);
  return init;
}

zs::result<zs::url_pattern> construct(const json& args) {
  zs::url_pattern_options options;
  std::optional<std::string> base;
  // The JavaScript overloads: (input, options) and (input, baseURL,
  // options); an object in the base URL's place reads as "[object Object]".
  if (args.size() == 2 && args[1].is_object()) {
    options.ignore_case = args[1].value("ignoreCase", false);
  } else if (args.size() >= 2) {
    base = args[1].is_string() ? args[1].get<std::string>() : std::string("[object Object]");
    if (args.size() >= 3 && args[2].is_object()) options.ignore_case = args[2].value("ignoreCase", false);
  }
  if (args.empty()) return zs::parse_url_pattern(zs::url_pattern_init{}, options);
  if (args[0].is_string()) {
    return zs::parse_url_pattern(args[0].get<std::string>(),
                                 base ? std::optional<std::string_view>(*base) : std::nullopt, options);
  }
  // The test checks only whether construction fails, not this text.
  if (base) return zs::error{"a base URL cannot be given with an init record"};
  return zs::parse_url_pattern(init_from(args[0]), options);
}

// The value the harness expects of a component getter when the case names
// none: the init's own value, "*" when an earlier component is given, the
// base URL's value, or "*".
std::string derived_pattern_value(const json& c, std::size_t index) {
  const json& args = c["pattern"];
  const char* key = components[index];
  std::optional<zs::url> base;
  if (args.empty()) return "*";
  // The base comes from the init's baseURL or from a string second argument. A base that does not
  // parse is treated as absent.
  if (args[0].is_object() && args[0].contains("baseURL")) {
    auto b = zs::parse_url(args[0]["baseURL"].get<std::string>());
    if (b.ok()) base = *b;
  } else if (args.size() > 1 && args[1].is_string()) {
    auto b = zs::parse_url(args[1].get<std::string>());
    if (b.ok()) base = *b;
  }
  // A component listed here reads as empty before any other rule applies, even the init's own
  // value.
  if (c.contains("exactly_empty_components")) {
    for (const auto& e : c["exactly_empty_components"])
      if (e == key) return "";
  }
  if (args.empty()) return "*";
  if (args[0].is_object() && args[0].contains(key)) return args[0][key].get<std::string>();
  // For the init {"hostname": "h"}, pathname (5) gives "*" because hostname (3) comes before it,
  // while protocol (0) falls through to the base or "*".
  if (args[0].is_object()) {
    for (std::size_t k = 0; k < index; ++k)
      if (args[0].contains(components[k])) return "*";
  }
  // Username and password (1 and 2) never come from the base. A base without a query or fragment
  // gives an empty search or hash.
  if (base && index != 1 && index != 2) {
    switch (index) {
      case 0:
        return base->scheme;
      case 3:
        return base->hostname();
      case 4:
        return base->port_text();
      case 5:
        return base->pathname();
      case 6:
        return base->query.value_or("");
      case 7:
        return base->fragment.value_or("");
    }
  }
  return "*";
}

std::string check_case(const json& c) {
  auto pattern = construct(c["pattern"]);
  // Any construction failure satisfies an expected error; its reason is not compared.
  const bool expect_error = c.contains("expected_obj") && c["expected_obj"] == "error";
  if (expect_error) return pattern.ok() ? "constructed, expected an error" : "";
  if (!pattern.ok()) return "construction failed: " + pattern.failure().text;
  std::string diff;
  // All eight pattern texts are compared, whether the case states each one or it is derived.
  for (std::size_t i = 0; i < 8; ++i) {
    std::string want;
    if (c.contains("expected_obj") && c["expected_obj"].contains(components[i]))
      want = c["expected_obj"][components[i]].get<std::string>();
    else
      want = derived_pattern_value(c, i);
    const std::string& have = pattern->pattern_text(static_cast<zs::url_pattern_part>(i));
    if (have != want)
      diff += std::string(" ") + components[i] + "=" + json(have).dump() + " (want " + json(want).dump() + ")";
  }
  // Cases without inputs or an expected match test construction only.
  if (!c.contains("inputs") || !c.contains("expected_match")) return diff;
  const json& inputs = c["inputs"];
  zs::url_pattern_input input;
  if (inputs.empty())
    input.init = zs::url_pattern_init{};  // exec() with no argument
  else if (inputs[0].is_object())
    input.init = init_from(inputs[0]);
  else if (inputs.size() > 0)
    input.text = inputs[0].get<std::string>();
  if (inputs.size() > 1) input.base = inputs[1].get<std::string>();
  auto got = pattern->exec_checked(input);
  const json& want = c["expected_match"];
  if (want == "error") return got.ok() ? diff + " exec did not fail" : diff;
  if (!got.ok()) return diff + " exec failed: " + got.failure().text;
  // A null expected match needs both exec and test to report no match. Below, test must also agree
  // with exec when there is a match.
  if (want.is_null()) {
    if (got->has_value()) diff += " matched, expected no match";
    if (pattern->test(input)) diff += " test() true";
    return diff;
  }
  if (!got->has_value()) return diff + " no match";
  if (!pattern->test(input)) diff += " test() false";
  const zs::url_pattern_result& r = **got;
  for (std::size_t i = 0; i < 8; ++i) {
    const char* key = components[i];
    json expected;
    // A component missing from the expected match is an empty input. It has no groups when listed
    // as exactly empty, and otherwise one group "0" bound to "".
    if (want.contains(key)) {
      expected = want[key];
    } else if (c.contains("exactly_empty_components") &&
               std::find(c["exactly_empty_components"].begin(), c["exactly_empty_components"].end(), key) !=
                   c["exactly_empty_components"].end()) {
      expected = {{"input", ""}, {"groups", json::object()}};
    } else {
      expected = {{"input", ""}, {"groups", {{"0", ""}}}};
    }
    json have_groups = json::object();
    // A group with no value becomes JSON null so it can compare with a null in the data. Object
    // comparison ignores key order.
    for (const auto& [name, value] : r.parts[i].groups) have_groups[name] = value ? json(*value) : json(nullptr);
    if (expected["input"].get<std::string>() != r.parts[i].input)
      diff += std::string(" ") + key + ".input=" + json(r.parts[i].input).dump();
    if (expected["groups"] != have_groups) diff += std::string(" ") + key + ".groups=" + have_groups.dump();
  }
  return diff;
}

// Only records with a pattern are counted. EXPECT_GT fails when none are found, so a data file
// with no cases does not pass.
TEST(url_pattern_conformance, url_pattern_test_data) {
  json data = load_wpt_json(data_path("ZOLVI_URLPATTERN_TESTDATA", "urlpatterntestdata.json"));
  int run = 0, failed = 0;
  for (const auto& c : data) {
    if (!c.is_object() || !c.contains("pattern")) continue;
    ++run;
    std::string diff = check_case(c);
    if (!diff.empty()) {
      ++failed;
      ADD_FAILURE() << c.dump() << "\n  ->" << diff;
    }
  }
  std::cout << run - failed << " of " << run << " cases pass\n";
  EXPECT_GT(run, 0);
}

}  // namespace
