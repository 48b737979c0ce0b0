#include "context/app/security_settings.hpp"

#include <algorithm>

namespace zolvi {
namespace {

std::string_view trim(std::string_view text) {
  constexpr std::string_view space = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

// Splits at every character c; empty pieces are kept.
std::vector<std::string_view> split(std::string_view text, char c) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const auto at = text.find(c, start);
    pieces.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

}  // namespace

csp_directive_map csp_directives(const csp_policy& policy) {
  if (auto* map = std::get_if<csp_directive_map>(&policy)) return *map;
  csp_directive_map directives;
  for (std::string_view piece : split(std::get<std::string>(policy), ';')) {
    auto words = split(trim(piece), ' ');
    std::vector<std::string> sources(words.begin() + 1, words.end());
    directives[std::string(words.front())] = std::move(sources);
  }
  return directives;
}

bool csp_additions_allowed(const csp_additions_switch& disabled, std::string_view directive) {
  if (auto* flag = std::get_if<bool>(&disabled)) return !*flag;
  const auto& names = std::get<std::vector<std::string>>(disabled);
  return std::find(names.begin(), names.end(), directive) == names.end();
}

std::string write_csp(const csp_directive_map& directives) {
  std::string text;
  for (const auto& [name, sources] : directives) {
    if (!text.empty()) text += "; ";
    text += name;
    for (const auto& source : sources) text += " " + source;
  }
  return text;
}

}  // namespace zolvi
