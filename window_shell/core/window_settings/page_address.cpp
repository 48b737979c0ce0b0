/*
 * Sorts a page address given as JSON into one of three kinds: an external http(s) address, a path
 * inside the program, or an address on another scheme. It then turns that address into the href a
 * window loads. read_page_address builds the variant, and resolve_page_address resolves program
 * paths against the origin's root. resolve_page_window_address adds the rule that windows opened
 * by a page stay on http(s) or on the program's own origin.
 */
#include "window_shell/core/window_settings/page_address.hpp"

#include "window_shell/core/arguments/found.hpp"
#include "window_shell/core/window_settings/text_rules.hpp"

namespace zs {

std::string_view page_address_kind(const page_address& address) {
  switch (address.index()) {
    case 0:
      return "external_address";
    case 1:
      return "application_path";
    default:
      return "custom_scheme_address";
  }
}

const std::string& page_address_text(const page_address& address) {
  return std::visit(
      [](const auto& kind) -> const std::string& {
        if constexpr (std::is_same_v<std::decay_t<decltype(kind)>, application_path>)
          return kind.path;
        else
          return kind.href;
      },
      address);
}

zs::result<page_address> read_page_address(const nlohmann::json& value) {
  if (!value.is_string()) return zs::error{std::string(page_address_no_form_text)};
  const auto& text = value.get_ref<const std::string&>();
  auto parsed = text_rules::parse_absolute_address(text);
  // Text that is not an absolute address is kept unchanged as a program path, so "pages/a.html"
  // becomes an application_path.
  if (!parsed.ok()) return page_address{application_path{text}};
  // Both absolute kinds store the parser's serialized href rather than the text as given.
  if (parsed->scheme == "http" || parsed->scheme == "https") return page_address{external_address{parsed->href()}};
  return page_address{custom_scheme_address{parsed->href()}};
}

zs::result<std::string> resolve_page_address(const page_address& address, std::string_view origin) {
  const auto* path = std::get_if<application_path>(&address);
  if (path == nullptr) return page_address_text(address);

  auto origin_url = zs::parse_url(origin);
  if (!origin_url.ok())
    return zs::error{"the program's origin " + zs::quoted_text(origin) +
                     " is not an address: " + origin_url.failure().text};
  auto root = zs::parse_url("/", &origin_url.value());
  if (!root.ok())
    return zs::error{"the program's origin " + zs::quoted_text(origin) +
                     " has no root address: " + root.failure().text};
  if (path->path == "index.html") return root->href();
  auto resolved = zs::parse_url(path->path, &root.value());
  if (!resolved.ok())
    return zs::error{"the application path " + zs::quoted_text(path->path) + " does not resolve against " +
                     root->href() + ": " + resolved.failure().text};
  return resolved->href();
}

std::string page_window_scheme_text(std::string_view scheme) {
  return "a page may open a window only on an http or https address or a page of the program's own, not on a `" +
         std::string(scheme) + ":` address";
}

zs::result<std::string> resolve_page_window_address(const page_address& address, std::string_view origin) {
  ZS_TRY(resolved, resolve_page_address(address, origin));
  // The resolved href is parsed again to read its scheme, so program paths and custom scheme
  // addresses pass through the same check.
  auto parsed = zs::parse_url(resolved.value());
  if (!parsed.ok()) return parsed.failure();
  if (parsed->scheme == "http" || parsed->scheme == "https") return resolved;
  // The program's own origin: its scheme, host and port. A custom scheme's
  // origin is opaque by the URL standard, so the parts are compared.
  auto own = zs::parse_url(origin);
  if (own.ok() && parsed->scheme == own->scheme && parsed->has_host() && own->has_host() && parsed->host == own->host &&
      parsed->port == own->port)
    return resolved;
  return zs::error{page_window_scheme_text(parsed->scheme)};
}

}  // namespace zs
