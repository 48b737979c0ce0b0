// The content-security policy as configured, and the directive map it turns
// into for each served page.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zs {

// Either one policy text ("default-src 'self'; img-src *") or a map from
// directive name to its sources.
using csp_policy = std::variant<std::string, std::map<std::string, std::vector<std::string>>>;

// Whether the shell may add its own sources to a directive: the flag form
// forbids (true) or allows (false) every directive, the list form forbids
// only the directives it names.
using csp_additions_disabled = std::variant<bool, std::vector<std::string>>;

bool csp_additions_allowed(const csp_additions_disabled& rule, std::string_view directive);

struct csp_directive {
  std::string name;
  std::vector<std::string> sources;
};

// Directives in the order they were first set; setting a name again replaces
// its sources in place.
class csp_directive_map {
 public:
  static csp_directive_map from_policy(const csp_policy& policy);

  void set(std::string name, std::vector<std::string> sources);
  // The directive's sources, created empty when absent.
  std::vector<std::string>& sources_of(std::string_view name);
  const csp_directive* find(std::string_view name) const;
  const std::vector<csp_directive>& directives() const { return directives_; }

  // "name src src; name src".
  std::string to_header_value() const;

 private:
  std::vector<csp_directive> directives_;
};

}  // namespace zs
