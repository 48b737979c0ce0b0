// The compiled-in front end served through the asset protocol, under both
// forms of the program's own origin.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <set>

#include "context/assets/asset_table.hpp"
#include "tests/support/text_of.hpp"
#include "window_shell/core/assets/asset_protocol.hpp"

namespace {

using namespace std::string_literals;

// Key of the compiled script in the table; several tests request it and hash its decoded text.
const std::string script_key = "/assets/index-BrDe7pUt.js";

// Returns a policy source expression: the 32-byte SHA-256 digest is base64-encoded by
// EVP_EncodeBlock into 44 characters (11 groups of 4, plus a terminator, so 64 bytes is room
// enough), then wrapped as 'sha256-…', which gives 8 + 44 + 1 = 53 characters.
std::string hash_of(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  unsigned char text[64];
  int n = EVP_EncodeBlock(text, digest, sizeof digest);
  return "'sha256-" + std::string(reinterpret_cast<char*>(text), n) + "'";
}

using test_support::text_of;

// The policy text is a single configured directive; the test at 129 expects it to appear beside
// the generated script-src directive.
zs::asset_serving_settings configured() {
  zs::asset_serving_settings settings;
  settings.content_security_policy = "http://** https://**"s;
  return settings;
}

// One request: the path after the origin, the key whose bytes should be served, the expected
// Content-Type, and whether a Content-Security-Policy header is expected.
struct served_case {
  const char* path;  // appended to the origin
  const char* served_key;
  const char* content_type;
  bool policy;
};

// Paths are normalised before lookup: "", "/", a trailing slash, a query or fragment, a doubled
// slash, "./", a percent-encoded hyphen and a backslash all reach the stored key. Case mismatches,
// "..", unknown names and folder names fall back to /index.html, and only responses serving
// /index.html carry a policy.
const served_case served_cases[] = {
    {"", "/index.html", "text/html", true},
    {"/", "/index.html", "text/html", true},
    {"/index.html", "/index.html", "text/html", true},
    {"/index.html?time=1#top", "/index.html", "text/html", true},
    {"/index.html/", "/index.html", "text/html", true},
    {"/index", "/index.html", "text/html", true},
    {"/assets/", "/index.html", "text/html", true},
    {"/assets", "/index.html", "text/html", true},
    {"/assets/index-BrDe7pUt.js", "/assets/index-BrDe7pUt.js", "text/javascript", false},
    {"/assets//index-BrDe7pUt.js", "/assets/index-BrDe7pUt.js", "text/javascript", false},
    {"/./assets/index-BrDe7pUt.js", "/assets/index-BrDe7pUt.js", "text/javascript", false},
    {"/assets/index%2DBrDe7pUt.js", "/assets/index-BrDe7pUt.js", "text/javascript", false},
    {"/assets\\index-BrDe7pUt.js?v=2", "/assets/index-BrDe7pUt.js", "text/javascript", false},
    {"/ASSETS/index-BrDe7pUt.js", "/index.html", "text/html", true},
    {"/assets/../index.html", "/index.html", "text/html", true},
    {"/assets/index-Cpr_uTnc.css", "/assets/index-Cpr_uTnc.css", "text/css", false},
    {"/assets/logo-B9Uiemp-.png", "/assets/logo-B9Uiemp-.png", "image/png", false},
    {"/missing.png", "/index.html", "text/html", true},
    {"/missing.js", "/index.html", "text/html", true},
    {"/missing.svg", "/index.html", "image/svg+xml", true},
    {"/index.html%3Ftime=1", "/index.html", "text/html", true},
};

// Parameterised by the origin string; the suite is instantiated at 127 with both forms of the
// program's origin.
class served_from_origin : public testing::TestWithParam<const char*> {};

TEST_P(served_from_origin, requests_resolve_to_the_expected_file) {
  const std::string origin = GetParam();
  auto table = zolvi::new_embedded_asset_table();
  for (const served_case& c : served_cases) {
    // Prefixes each failure with the full URL, since one test walks every case.
    SCOPED_TRACE(origin + c.path);
    // Arguments are the table, the settings, the program's own origin, the requested URL, and the
    // requesting view's origin, which the test at 112 shows becomes Access-Control-Allow-Origin.
    zs::asset_response r = zs::serve_asset(*table, configured(), origin, origin + c.path, origin);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.served_key, c.served_key);
    EXPECT_EQ(r.content_type, c.content_type);
    // Header names are gathered in order so that their positions can be checked after the loop.
    bool has_policy = false;
    std::vector<std::string> names;
    for (const auto& [name, value] : r.headers) {
      names.push_back(name);
      if (name == "Content-Security-Policy") has_policy = true;
      if (name == "Access-Control-Allow-Origin") {
        EXPECT_EQ(value, origin);
      }
      if (name == "Content-Type") {
        EXPECT_EQ(value, c.content_type);
      }
    }
    EXPECT_EQ(has_policy, c.policy);
    // Headers come in a fixed order: the allowed origin first and Content-Type second, with any
    // policy after them (the test at 129 reads it as the last header).
    EXPECT_EQ(names[0], "Access-Control-Allow-Origin");
    EXPECT_EQ(names[1], "Content-Type");
    // The body must equal the decoded file for the served key; value() throws if that key is not
    // in the table.
    EXPECT_EQ(r.body, table->get_asset(c.served_key).value());
  }
}

// Every stored .svg is requested under its own key and must come back with exactly two headers,
// which means no policy is added.
TEST_P(served_from_origin, root_svg_files_are_served_as_svg_without_policy) {
  const std::string origin = GetParam();
  auto table = zolvi::new_embedded_asset_table();
  int svgs = 0;
  for (const zs::stored_asset& asset : table->list_assets()) {
    if (!asset.path.ends_with(".svg")) continue;
    ++svgs;
    auto r = zs::serve_asset(*table, configured(), origin, origin + std::string(asset.path), origin);
    EXPECT_EQ(r.served_key, asset.path);
    EXPECT_EQ(r.content_type, "image/svg+xml");
    EXPECT_EQ(r.headers.size(), 2u);
  }
  // Exactly two SVG files are stored; the test at 160 shows both sit at the root.
  EXPECT_EQ(svgs, 2);
}

TEST_P(served_from_origin, the_allowed_origin_is_the_requesting_view_s) {
  const std::string origin = GetParam();
  auto table = zolvi::new_embedded_asset_table();
  // The requesting origin differs from the program origin, so the header must carry the
  // requester's origin.
  auto r = zs::serve_asset(*table, configured(), origin, origin + script_key, "https://manage.zolvi.example");
  EXPECT_EQ(r.headers[0], (zs::http_header{"Access-Control-Allow-Origin", "https://manage.zolvi.example"}));
}

TEST_P(served_from_origin, the_other_origin_s_addresses_get_the_welcome_page) {
  const std::string origin = GetParam();
  // Picks whichever form of the origin is not the one under test.
  const std::string other = origin == "zolvi://localhost" ? "http://zolvi.localhost" : "zolvi://localhost";
  auto table = zolvi::new_embedded_asset_table();
  // A URL under the other origin is not matched as an asset path, so even the script address falls
  // back to the welcome page.
  auto r = zs::serve_asset(*table, configured(), origin, other + script_key, origin);
  EXPECT_EQ(r.served_key, "/index.html");
}

INSTANTIATE_TEST_SUITE_P(both, served_from_origin, testing::Values("zolvi://localhost", "http://zolvi.localhost"));

TEST(embedded_assets, the_welcome_page_policy_has_exactly_two_directives) {
  auto table = zolvi::new_embedded_asset_table();
  auto r = zs::serve_asset(*table, configured(), "zolvi://localhost", "zolvi://localhost/", "zolvi://localhost");
  // The expected script-src lists 'self', the hash of the decoded script text, and the hash of
  // empty text.
  const std::string module_hash = hash_of(text_of(table->get_asset(script_key).value()));
  const std::string empty_hash = hash_of("");
  const std::string script_src = "script-src 'self' " + module_hash + " " + empty_hash;
  const std::string policy = r.headers.back().second;
  EXPECT_EQ(r.headers.back().first, "Content-Security-Policy");
  // Both directive orders are accepted, so only the content of each directive is pinned.
  EXPECT_TRUE(policy == "http://** https://**; " + script_src || policy == script_src + "; http://** https://**")
      << policy;
}

// For /index.html the page gets two script hashes; any other key, including the script's own key,
// an unknown page, a key without the leading slash and "", gets only the script's hash.
TEST(embedded_assets, hashes_are_those_of_the_stored_files) {
  auto table = zolvi::new_embedded_asset_table();
  const std::string module_hash = hash_of(text_of(table->get_asset(script_key).value()));
  auto page = table->csp_hashes_for_page("/index.html");
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].value, module_hash);
  EXPECT_EQ(page[1].value, hash_of(""));
  // The literal pins hash_of itself, so both the helper and the table are checked against a fixed
  // value.
  EXPECT_EQ(page[1].value, "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  for (const auto& h : page) {
    EXPECT_EQ(h.kind, zs::csp_hash_kind::script);
    // 53 is the length worked out at hash_of: quote and "sha256-" (8), 44 base64 characters, and
    // the closing quote.
    EXPECT_EQ(h.value.size(), 53u);
  }
  for (const char* other : {"/assets/index-BrDe7pUt.js", "/missing.html", "index.html", ""}) {
    auto hashes = table->csp_hashes_for_page(other);
    ASSERT_EQ(hashes.size(), 1u) << other;
    EXPECT_EQ(hashes[0].value, module_hash);
  }
}

// Each stored blob differs from its decoded bytes and decodes through decode_brotli_stream to
// exactly what get_asset returns, so get_asset hands out decompressed data.
TEST(embedded_assets, the_table_holds_the_six_files_compressed) {
  auto table = zolvi::new_embedded_asset_table();
  std::set<std::string> keys;
  for (const zs::stored_asset& asset : table->list_assets()) {
    keys.emplace(asset.path);
    auto decoded = table->get_asset(asset.path);
    ASSERT_TRUE(decoded) << asset.path;
    EXPECT_NE(zs::asset_bytes(asset.data.begin(), asset.data.end()), *decoded) << asset.path;
    EXPECT_EQ(zolvi::decode_brotli_stream(asset.data), decoded);
  }
  // Six keys: the four named below plus the two root SVGs.
  EXPECT_EQ(keys.size(), 6u);
  for (const char* key :
       {"/index.html", "/assets/index-BrDe7pUt.js", "/assets/index-Cpr_uTnc.css", "/assets/logo-B9Uiemp-.png"}) {
    EXPECT_TRUE(keys.count(key)) << key;
  }
  // The page icon is the SVG that index.html links.
  std::string index = text_of(table->get_asset("/index.html").value());
  int svgs = 0;
  for (const std::string& key : keys) {
    // find('/', 1) skips keys with a slash after the leading one, so only root-level SVGs are
    // counted.
    if (!key.ends_with(".svg") || key.find('/', 1) != std::string::npos) continue;
    ++svgs;
  }
  EXPECT_EQ(svgs, 2);
  // index.html links an SVG icon by a root-relative href.
  EXPECT_NE(index.find("type=\"image/svg+xml\" href=\"/"), std::string::npos);
}

// get_asset does no normalising: no trimming, case folding or slash handling, and an empty key
// misses; that tolerance belongs to serve_asset, as the cases at 43 show.
TEST(embedded_assets, only_keys_in_key_form_match) {
  auto table = zolvi::new_embedded_asset_table();
  EXPECT_TRUE(table->get_asset("/index.html"));
  for (const char* key :
       {"index.html", "/index.html/", "/INDEX.HTML", "/index.htm", "/index.html ", "//index.html", ""})
    EXPECT_FALSE(table->get_asset(key)) << key;
}

}  // namespace
