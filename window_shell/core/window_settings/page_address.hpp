// A window's first page: an http(s) address, a path of the program's own
// front end, or an address with any other scheme.
#pragma once
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "window_shell/core/base/result.hpp"

namespace zs {

// An absolute address with the scheme http or https, kept as its serialized
// form and loaded unchanged.
struct external_address {
  std::string href;
  bool operator==(const external_address&) const = default;
};

// A path within the program's own pages, kept as the text it was given.
struct application_path {
  std::string path;
  bool operator==(const application_path&) const = default;
};

// An absolute address with any other scheme, kept as its serialized form.
struct custom_scheme_address {
  std::string href;
  bool operator==(const custom_scheme_address&) const = default;
};

using page_address = std::variant<external_address, application_path, custom_scheme_address>;

// "external_address", "application_path" or "custom_scheme_address".
std::string_view page_address_kind(const page_address& address);

// The address as text: the href, or the application path as given.
const std::string& page_address_text(const page_address& address);

// A string that parses as an absolute address is one of the two address kinds;
// any other string is an application path. Anything else is refused.
zs::result<page_address> read_page_address(const nlohmann::json& value);

// The address the web view loads. `origin` is the program's own origin without
// a trailing slash ("app://localhost", "http://app.localhost"). An
// application path "index.html" is the origin's root; any other is a URL
// reference resolved against that root. A path that does not resolve is
// refused.
zs::result<std::string> resolve_page_address(const page_address& address, std::string_view origin);

// The address a page may have a window opened on, by the rule a browser
// keeps for a page's own navigations: an http or https address, or a page of
// the program's own origin (every relative path resolves to one). Any other
// scheme (file:, javascript:, view-source:, blob:, ftp:, data:, ...) is
// refused: such a window would show the user's local files, or run a text of
// the page's as a script of no origin. The failure is the reason: the
// resolution's, or page_window_scheme_text.
zs::result<std::string> resolve_page_window_address(const page_address& address, std::string_view origin);

// "a page may open a window only on an http or https address or a page of
// the program's own, not on a `file:` address"
std::string page_window_scheme_text(std::string_view scheme);

// The error texts.
inline constexpr std::string_view page_address_no_form_text = "data did not match any form of page address";

}  // namespace zs
