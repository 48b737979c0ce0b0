// URL patterns after the WHATWG URL Pattern Standard: construction from a
// constructor string or an init record, test and exec over the eight
// components, and the completion used for the remote page patterns.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "window_shell/core/base/result.hpp"
#include "window_shell/core/url/url.hpp"

namespace zs {

struct url_pattern_init {
  std::optional<std::string> protocol, username, password, hostname, port, pathname, search, hash, base_url;
};

struct url_pattern_options {
  bool ignore_case = false;
};

// The standard's component order.
enum class url_pattern_part { protocol, username, password, hostname, port, pathname, search, hash };
inline constexpr std::size_t url_pattern_part_count = 8;

struct url_pattern_component_result {
  std::string input;
  // Group name -> matched text; nullopt for an optional group that did not
  // take part in the match (the standard's `undefined`).
  std::map<std::string, std::optional<std::string>> groups;
};

struct url_pattern_result {
  std::array<url_pattern_component_result, url_pattern_part_count> parts;
  const url_pattern_component_result& operator[](url_pattern_part p) const {
    return parts[static_cast<std::size_t>(p)];
  }
};

// What test and exec take: a URL string with an optional base string, or an
// init record. (A base with an init record is a TypeError in the standard.)
struct url_pattern_input {
  std::optional<url_pattern_init> init;
  std::string text;
  std::optional<std::string> base;
};

class url_pattern_component;  // compiled form of one component

class url_pattern {
 public:
  // The component's normalized pattern string (the standard's getters).
  const std::string& pattern_text(url_pattern_part p) const;
  bool has_regexp_groups() const;

  // Matching. A test that cannot be carried out (input that does not parse,
  // a match that runs into the engine's limits) is no match: test gives
  // false and exec gives nullopt. A TypeError of the standard (an init record
  // together with a base) is a failure of exec_checked.
  bool test(const url_pattern_input& input) const;
  std::optional<url_pattern_result> exec(const url_pattern_input& input) const;
  result<std::optional<url_pattern_result>> exec_checked(const url_pattern_input& input) const;

  // Matching a URL that is already parsed: every component of it is tested.
  bool test(const url& address) const;

 private:
  bool compiled() const;
  friend result<url_pattern> make_url_pattern(const url_pattern_init&, const url_pattern_options&);
  // Compiled components are immutable and shared between copies.
  std::array<std::shared_ptr<const url_pattern_component>, url_pattern_part_count> parts_;
};

// The standard's constructors. Failures are its TypeErrors; the text says
// what is wrong.
result<url_pattern> parse_url_pattern(std::string_view pattern, std::optional<std::string_view> base_url = std::nullopt,
                                      const url_pattern_options& options = {});
result<url_pattern> parse_url_pattern(const url_pattern_init& init, const url_pattern_options& options = {});
result<url_pattern> make_url_pattern(const url_pattern_init& init, const url_pattern_options& options);

// A remote page pattern: the constructor string, completed so that a missing
// or empty path (or "/"), query and fragment admit anything, a host without
// a port admits only the scheme's default port, and the user name and
// password admit anything.
result<url_pattern> parse_remote_page_pattern(std::string_view pattern);

}  // namespace zs
