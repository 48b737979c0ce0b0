// The asset protocol against a hand-made store, where each case can show the
// file, hash or failure it depends on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "window_shell/core/assets/asset_protocol.hpp"

namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::Pair;

// The store is built from plain maps. A key mapped to nullopt exists but get_asset returns nullopt
// for it, standing for a file that fails to decode. The asked list records every key looked up, in
// order, so tests can check the fallback sequence; it is mutable because get_asset is const.
struct fake_store final : zs::asset_provider {
  std::map<std::string, std::optional<std::string>, std::less<>> files;  // nullopt: does not decode
  std::vector<zs::csp_hash> global;
  std::map<std::string, std::vector<zs::csp_hash>, std::less<>> pages;
  mutable std::vector<std::string> asked;

  void prepare_assets(const zs::app_handle&) override {}
  std::optional<zs::asset_bytes> get_asset(std::string_view key) const override {
    asked.emplace_back(key);
    auto it = files.find(key);
    if (it == files.end() || !it->second) return std::nullopt;
    return zs::asset_bytes(it->second->begin(), it->second->end());
  }
  std::vector<zs::stored_asset> list_assets() const override { return {}; }
  // The global hashes come first and the page's own follow, and the expected policy headers depend
  // on that order.
  std::vector<zs::csp_hash> csp_hashes_for_page(std::string_view key) const override {
    std::vector<zs::csp_hash> all = global;
    if (auto it = pages.find(key); it != pages.end()) all.insert(all.end(), it->second.begin(), it->second.end());
    return all;
  }
};

std::string body_text(const zs::asset_response& r) { return std::string(r.body.begin(), r.body.end()); }

// Returns the first header whose name matches exactly, or nullopt if there is none.
std::optional<std::string> header(const zs::asset_response& r, std::string_view name) {
  for (const auto& [n, v] : r.headers)
    if (n == name) return v;
  return std::nullopt;
}

constexpr std::string_view origin = "zolvi://localhost";

zs::asset_serving_settings configured() {
  zs::asset_serving_settings settings;
  settings.content_security_policy = "http://** https://**"s;
  return settings;
}

// For /docs/intro, serve_asset tries the path itself, then the path with ".html", then the path
// with "/index.html", and finally the root "/index.html". The first hit is served, and its key is
// reported in served_key.
TEST(asset_protocol, tries_the_four_candidates_in_order) {
  fake_store store;
  store.files["/index.html"] = "<html></html>";
  auto r = zs::serve_asset(store, configured(), origin, "zolvi://localhost/docs/intro", "zolvi://localhost");
  EXPECT_THAT(store.asked, ElementsAre("/docs/intro", "/docs/intro.html", "/docs/intro/index.html", "/index.html"));
  EXPECT_EQ(r.served_key, "/index.html");
}

// The request falls back to /index.html, and the content type follows the served key rather than
// the requested one.
TEST(asset_protocol, a_file_that_does_not_decode_counts_as_missing) {
  fake_store store;
  store.files["/app.js"] = std::nullopt;
  store.files["/index.html"] = "<!DOCTYPE html><p>welcome";
  auto r = zs::serve_asset(store, configured(), origin, "zolvi://localhost/app.js", "zolvi://localhost");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.served_key, "/index.html");
  EXPECT_EQ(r.content_type, "text/html");
}

// When even /index.html misses, the answer is 500 with a text/plain body naming the requested
// path, percent-decoded and with the query dropped. Access-Control-Allow-Origin echoes the last
// argument even when it differs from the protocol origin, and served_key stays empty.
TEST(asset_protocol, nothing_found_answers_500_with_the_requested_path) {
  fake_store store;
  store.files["/index.html"] = std::nullopt;
  auto r = zs::serve_asset(store, configured(), origin, "zolvi://localhost/a%20b/c.js?x=1", "https://other.example");
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(body_text(r), "asset not found: a b/c.js");
  EXPECT_THAT(r.headers, ElementsAre(Pair("Content-Type", "text/plain"),
                                     Pair("Access-Control-Allow-Origin", "https://other.example")));
  EXPECT_TRUE(r.served_key.empty());
}

// The configured headers come first, in the order given, followed by Allow-Origin, Content-Type,
// and Content-Security-Policy last.
TEST(asset_protocol, headers_come_in_order_after_the_configured_extra_headers) {
  fake_store store;
  store.files["/index.html"] = "<html>";
  auto settings = configured();
  settings.response_headers = {{"X-Frame-Options", "DENY"}, {"Cross-Origin-Opener-Policy", "same-origin"}};
  auto r = zs::serve_asset(store, settings, origin, "zolvi://localhost/", "zolvi://localhost");
  ASSERT_EQ(r.headers.size(), 5u);
  EXPECT_EQ(r.headers[0].first, "X-Frame-Options");
  EXPECT_EQ(r.headers[1].first, "Cross-Origin-Opener-Policy");
  EXPECT_EQ(r.headers[2], (zs::http_header{"Access-Control-Allow-Origin", "zolvi://localhost"}));
  EXPECT_EQ(r.headers[3], (zs::http_header{"Content-Type", "text/html"}));
  EXPECT_EQ(r.headers[4].first, "Content-Security-Policy");
}

// Each placeholder, script or style, takes the next generator value in order of appearance. The
// values are added to the matching directive, and the hashes follow them. The existing script-src
// keeps its sources and gains the nonces, then the global hash, then the page hash. The missing
// style-src is appended, starting with 'self'.
TEST(asset_protocol, script_nonces_replace_each_placeholder_and_join_the_policy) {
  fake_store store;
  store.files["/index.html"] =
      "<html><script nonce=\"__ZOLVI_SCRIPT_NONCE__\">a()</script><script nonce=\"__ZOLVI_SCRIPT_NONCE__\">b()"
      "</script><style nonce=\"__ZOLVI_STYLE_NONCE__\"></style>";
  store.global = {{zs::csp_hash_kind::script, "'sha256-G'"}};
  store.pages["/index.html"] = {{zs::csp_hash_kind::style, "'sha256-S'"}, {zs::csp_hash_kind::script, "'sha256-P'"}};
  // Starting near the top of the 64-bit range shows that nonces are written in full decimal; the
  // three calls stay below the wrap.
  std::uint64_t next = 18446744073709551610ull;
  auto settings = configured();
  settings.content_security_policy = "default-src 'none'; script-src 'self' https://cdn.example"s;
  auto r = zs::serve_asset(store, settings, origin, "zolvi://localhost/index.html", "zolvi://localhost",
                           [&] { return next++; });
  EXPECT_EQ(body_text(r),
            "<html><script nonce=\"18446744073709551610\">a()</script><script nonce=\"18446744073709551611\">b()"
            "</script><style nonce=\"18446744073709551612\"></style>");
  EXPECT_EQ(*header(r, "Content-Security-Policy"),
            "default-src 'none'; script-src 'self' https://cdn.example 'nonce-18446744073709551610' "
            "'nonce-18446744073709551611' 'sha256-G' 'sha256-P'; "
            "style-src 'self' 'nonce-18446744073709551612' 'sha256-S'");
}

// With no generator given, serve_asset draws its own nonces. An unquoted placeholder is replaced
// as well, and two requests get different values.
TEST(asset_protocol, system_nonces_are_fresh_decimal_numbers) {
  fake_store store;
  store.files["/index.html"] = "<html><script nonce=__ZOLVI_SCRIPT_NONCE__></script>";
  auto first = zs::serve_asset(store, configured(), origin, "zolvi://localhost/", "zolvi://localhost");
  auto second = zs::serve_asset(store, configured(), origin, "zolvi://localhost/", "zolvi://localhost");
  std::smatch m;
  std::string text = body_text(first);
  ASSERT_TRUE(std::regex_search(text, m, std::regex("nonce=([0-9]+)>")));
  EXPECT_NE(header(first, "Content-Security-Policy")->find("'nonce-" + m[1].str() + "'"), std::string::npos);
  EXPECT_NE(body_text(first), body_text(second));
}

// Both rules block script-src. The header stays exactly as configured, and the placeholder stays
// in the page because no nonce is added.
TEST(asset_protocol, disabled_additions_leave_the_policy_and_the_page_as_they_are) {
  fake_store store;
  const std::string page = "<html><script nonce=\"__ZOLVI_SCRIPT_NONCE__\"></script>";
  store.files["/index.html"] = page;
  store.global = {{zs::csp_hash_kind::script, "'sha256-G'"}};
  for (zs::csp_additions_disabled rule :
       {zs::csp_additions_disabled(true), zs::csp_additions_disabled(std::vector<std::string>{"script-src"})}) {
    auto settings = configured();
    settings.additions_disabled = rule;
    auto r = zs::serve_asset(store, settings, origin, "zolvi://localhost/", "zolvi://localhost");
    EXPECT_EQ(*header(r, "Content-Security-Policy"), "http://** https://**");
    EXPECT_EQ(body_text(r), page);
  }
  // Listing only style-src still lets script-src grow.
  auto settings = configured();
  settings.additions_disabled = std::vector<std::string>{"style-src"};
  // The generator returns 7, giving 'nonce-7'. There is no style placeholder and no style hash, so
  // no style-src is written.
  auto r = zs::serve_asset(store, settings, origin, "zolvi://localhost/", "zolvi://localhost", [] { return 7u; });
  EXPECT_EQ(*header(r, "Content-Security-Policy"), "http://** https://**; script-src 'self' 'nonce-7' 'sha256-G'");
}

// 'self' is added only when the directive lacks it, and hashes go after the existing sources. The
// second half shows that, without hashes or placeholders, no script-src directive is created.
TEST(asset_protocol, self_is_added_once_and_no_directive_is_made_without_sources) {
  fake_store store;
  store.files["/index.html"] = "<html>";
  store.global = {{zs::csp_hash_kind::script, "'sha256-G'"}};
  auto settings = configured();
  settings.content_security_policy = "script-src https://a.example 'self'"s;
  auto r = zs::serve_asset(store, settings, origin, "zolvi://localhost/", "zolvi://localhost");
  EXPECT_EQ(*header(r, "Content-Security-Policy"), "script-src https://a.example 'self' 'sha256-G'");

  store.global.clear();
  settings.content_security_policy = "img-src *"s;
  r = zs::serve_asset(store, settings, origin, "zolvi://localhost/", "zolvi://localhost");
  EXPECT_EQ(*header(r, "Content-Security-Policy"), "img-src *");
}

// Default settings carry no policy, so no header is sent and placeholders are left untouched.
TEST(asset_protocol, no_policy_means_no_header_and_no_replacement) {
  fake_store store;
  store.files["/index.html"] = "<html>__ZOLVI_SCRIPT_NONCE__";
  auto r = zs::serve_asset(store, zs::asset_serving_settings{}, origin, "zolvi://localhost/", "zolvi://localhost");
  EXPECT_FALSE(header(r, "Content-Security-Policy"));
  EXPECT_EQ(body_text(r), "<html>__ZOLVI_SCRIPT_NONCE__");
}

TEST(asset_protocol, pages_are_sent_as_utf8_text_and_other_files_byte_for_byte) {
  fake_store store;
  store.files["/index.html"] = "<html>\xE6\xAC\xA2 \xC3 \xED\xA0\x80 \xF0\x9F\x98";
  store.files["/raw.bin"] = "\xC3\x00\xFF"s;
  auto page = zs::serve_asset(store, configured(), origin, "zolvi://localhost/", "zolvi://localhost");
  EXPECT_EQ(body_text(page), "<html>\xE6\xAC\xA2 \xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD");
  auto raw = zs::serve_asset(store, configured(), origin, "zolvi://localhost/raw.bin", "zolvi://localhost");
  EXPECT_EQ(body_text(raw), "\xC3\x00\xFF"s);
  EXPECT_EQ(raw.content_type, "application/octet-stream");
}

// Each URL is sent to a store with no files, so the 500 body shows how its path was decoded. An
// escaped slash decodes, and malformed or cut-off escapes stay literal. Decoded bytes that are not
// UTF-8 become the replacement character, and the query and fragment are dropped. An empty path,
// or a URL on another origin, names index.html.
TEST(asset_protocol, path_decoding) {
  fake_store store;
  store.files["/index.html"] = "<html>";
  // request -> the path that the 500 answer would name
  const std::pair<const char*, const char*> cases[] = {
      {"zolvi://localhost/a%2Fb", "a/b"},        {"zolvi://localhost/100%", "100%"},
      {"zolvi://localhost/%zz%4", "%zz%4"},      {"zolvi://localhost/%e6%AC%a2", "\xE6\xAC\xA2"},
      {"zolvi://localhost/%FF", "\xEF\xBF\xBD"}, {"zolvi://localhost/dir//", "dir/"},  // only one trailing "/" goes
      {"zolvi://localhost/q%3Fx?y", "q?x"},      {"zolvi://localhost#frag/x", "index.html"},
      {"zolvi://localhost", "index.html"},       {"https://elsewhere.example/x.js", "index.html"},
  };
  fake_store empty;
  for (const auto& [url, path] : cases) {
    auto r = zs::serve_asset(empty, configured(), origin, url, "zolvi://localhost");
    EXPECT_EQ(body_text(r), "asset not found: "s + path) << url;
  }
}

}  // namespace
