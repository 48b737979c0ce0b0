/*
 * Answers a web view's request for an asset in four steps. The address is cut to a path, up to
 * four key candidates are tried in the store, and the content type is chosen from the bytes or the
 * name. HTML pages also have their nonce placeholders turned into fresh numbers, which the page's
 * Content-Security-Policy header then allows next to the store's hashes. The only outside state is
 * the caller's nonce source, or else a per-thread system random device.
 */
#include "window_shell/core/assets/asset_protocol.hpp"

#include <algorithm>
#include <random>

#include "window_shell/core/assets/asset_key.hpp"
#include "window_shell/core/base/ascii.hpp"
#include "window_shell/core/base/utf8.hpp"

namespace zs {

namespace {

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" becomes a byte only when two hex digits follow, so "a%2Fb" gives "a/b", while "%4" and
    // "%zz" pass through unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = ascii::hex_value(text[i + 1]);
      int low = ascii::hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// The path of step 5 of request handling: what the key candidates start from.
std::string requested_path(std::string_view own_origin, std::string_view request_url) {
  std::string_view text = request_url.substr(0, request_url.find_first_of("?#"));
  std::string_view raw;
  if (text.starts_with(own_origin)) raw = text.substr(own_origin.size());
  if (raw.ends_with('/')) raw.remove_suffix(1);
  std::string path = utf8_lossy(percent_decode(raw));
  if (path.empty()) return "index.html";
  // The first character goes, whole.
  return path.substr(decode_utf8_step(path, 0).length);
}

std::string_view as_text(const asset_bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::uint64_t system_random() {
  static thread_local std::random_device device;
  // One draw is shifted into the upper 32 bits and a second is OR-ed in below. Being thread_local,
  // each thread has its own device.
  return (static_cast<std::uint64_t>(device()) << 32) | device();
}

// Replaces every occurrence of the placeholder by a fresh number and returns
// the nonce sources those numbers give, in page order.
std::vector<std::string> replace_nonces(std::string& page, std::string_view placeholder, const nonce_source& nonces) {
  std::vector<std::string> sources;
  std::size_t at = page.find(placeholder);
  while (at != std::string::npos) {
    std::string number = std::to_string(nonces ? nonces() : system_random());
    page.replace(at, placeholder.size(), number);
    sources.push_back("'nonce-" + number + "'");
    // The search resumes just past the inserted digits. For example, two placeholders in a page
    // give two sources such as 'nonce-17' and 'nonce-42', in page order.
    at = page.find(placeholder, at + number.size());
  }
  return sources;
}

void add_page_sources(csp_directive_map& map, std::string_view directive, const std::vector<std::string>& nonce_sources,
                      const std::vector<std::string_view>& hashes) {
  // With no nonce and no hash, the directive is left exactly as the policy gave it.
  if (nonce_sources.empty() && hashes.empty()) return;
  std::vector<std::string>& sources = map.sources_of(directive);
  // 'self' is added only when missing, so the page's own-origin files stay allowed next to the
  // nonces and hashes.
  if (std::find(sources.begin(), sources.end(), "'self'") == sources.end()) sources.emplace_back("'self'");
  sources.insert(sources.end(), nonce_sources.begin(), nonce_sources.end());
  sources.insert(sources.end(), hashes.begin(), hashes.end());
}

std::string page_policy(const asset_provider& assets, const asset_serving_settings& settings,
                        std::string_view served_key, std::string& page, const nonce_source& nonces) {
  // The policy is parsed afresh on each request, so the nonces added for one page never reach
  // another.
  csp_directive_map map = csp_directive_map::from_policy(*settings.content_security_policy);
  std::vector<std::string_view> script_hashes, style_hashes;
  for (const csp_hash& hash : assets.csp_hashes_for_page(served_key)) {
    (hash.kind == csp_hash_kind::script ? script_hashes : style_hashes).push_back(hash.value);
  }
  // When additions are disabled for a directive, its placeholders are not replaced and stay in the
  // page text.
  if (csp_additions_allowed(settings.additions_disabled, "script-src")) {
    add_page_sources(map, "script-src", replace_nonces(page, script_nonce_placeholder, nonces), script_hashes);
  }
  if (csp_additions_allowed(settings.additions_disabled, "style-src")) {
    add_page_sources(map, "style-src", replace_nonces(page, style_nonce_placeholder, nonces), style_hashes);
  }
  return map.to_header_value();
}

}  // namespace

asset_response serve_asset(const asset_provider& assets, const asset_serving_settings& settings,
                           std::string_view own_origin, std::string_view request_url, std::string_view requester_origin,
                           const nonce_source& nonces) {
  std::string path = requested_path(own_origin, request_url);
  asset_response response;

  std::optional<asset_bytes> found;
  // The candidates are tried in order. For example, "about" tries about, about.html,
  // about/index.html and then the root index.html, so any unknown path serves the root page.
  for (const std::string& candidate : {path, path + ".html", path + "/index.html", std::string("index.html")}) {
    std::string key = make_asset_key(candidate);
    found = assets.get_asset(key);
    if (found) {
      response.served_key = std::move(key);
      break;
    }
  }

  if (!found) {
    // A missing asset answers 500 with a plain-text body naming the path, and the configured
    // headers are not sent.
    response.status = 500;
    response.content_type = "text/plain";
    response.headers = {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", std::string(requester_origin)}};
    std::string text = "asset not found: " + path;
    response.body.assign(text.begin(), text.end());
    return response;
  }

  if (path.ends_with(".svg")) {
    response.content_type = content_type_by_path(path);
  } else {
    // A sniffed "text/plain", or no signature at all, yields to the name's table, which answers
    // text/html for an unknown ending.
    std::optional<std::string_view> sniffed = content_type_by_signature(*found);
    response.content_type = sniffed && *sniffed != "text/plain" ? *sniffed : content_type_by_path(path);
  }

  // The configured headers come first, then CORS and Content-Type, in the order they are sent.
  response.headers = settings.response_headers;
  response.headers.emplace_back("Access-Control-Allow-Origin", requester_origin);
  response.headers.emplace_back("Content-Type", response.content_type);

  // The served key decides, not the requested path, so "about" resolved to about/index.html is
  // still treated as a page.
  if (!response.served_key.ends_with(".html")) {
    response.body = std::move(*found);
    return response;
  }

  // The page passes through utf8_lossy even when no policy is set, so the body is this repaired
  // text.
  std::string page = utf8_lossy(as_text(*found));
  if (settings.content_security_policy) {
    response.headers.emplace_back("Content-Security-Policy",
                                  page_policy(assets, settings, response.served_key, page, nonces));
  }
  response.body.assign(page.begin(), page.end());
  return response;
}

}  // namespace zs
