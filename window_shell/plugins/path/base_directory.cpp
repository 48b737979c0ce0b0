/*
 * Maps each folder name a page may send to a rule: the system folder it starts from, whether the
 * application identifier follows, and a fixed subfolder after that. resolve_base_directory looks
 * the rule up, asks system_folders for the base, refuses a relative base, and joins the parts
 * through path_text::resolve, so the answer is absolute and normalised.
 */
#include "window_shell/plugins/path/base_directory.hpp"

#include <algorithm>

#include "window_shell/plugins/path/path_text.hpp"

namespace zs {
namespace {

// One row of the name table; is_base_directory and resolve_base_directory both read only these
// rows.
struct directory_rule {
  std::string_view name;
  system_folder base;
  bool below_identifier;   // the application's own folder
  std::string_view below;  // a fixed part after that
};

// Several names share a base: Data and LocalData, AppData and AppLocalData, Log and AppLog. For
// AppLog with data "/home/u/.local/share" and identifier "my.app", the result is
// "/home/u/.local/share/my.app/logs".
constexpr directory_rule rules[] = {
    {"Audio", system_folder::audio, false, ""},
    {"Cache", system_folder::cache, false, ""},
    {"Config", system_folder::config, false, ""},
    {"Data", system_folder::data, false, ""},
    {"LocalData", system_folder::data, false, ""},
    {"Desktop", system_folder::desktop, false, ""},
    {"Document", system_folder::document, false, ""},
    {"Download", system_folder::download, false, ""},
    {"Executable", system_folder::user_programs, false, ""},
    {"Font", system_folder::data, false, "fonts"},
    {"Home", system_folder::home, false, ""},
    {"Picture", system_folder::picture, false, ""},
    {"Public", system_folder::public_share, false, ""},
    {"Runtime", system_folder::runtime, false, ""},
    {"Template", system_folder::template_files, false, ""},
    {"Video", system_folder::video, false, ""},
    {"Resource", system_folder::running_program, false, ""},
    {"Log", system_folder::data, true, "logs"},
    {"Temp", system_folder::temp, false, ""},
    {"AppConfig", system_folder::config, true, ""},
    {"AppData", system_folder::data, true, ""},
    {"AppLocalData", system_folder::data, true, ""},
    {"AppCache", system_folder::cache, true, ""},
    {"AppLog", system_folder::data, true, "logs"},
};

// A linear, exact and case-sensitive match; null for an unknown name.
const directory_rule* rule_of(std::string_view name) {
  for (const auto& rule : rules)
    if (rule.name == name) return &rule;
  return nullptr;
}

}  // namespace

bool is_base_directory(std::string_view name) { return rule_of(name) != nullptr; }

result<std::string> resolve_base_directory(std::string_view name, const system_folders& folders,
                                           std::string_view identifier) {
  const directory_rule* rule = rule_of(name);
  if (!rule) return error{"unknown directory " + std::string(name)};
  // The system's own reason is carried into the error text.
  auto base = folders.find(rule->base);
  if (!base.ok())
    return error{"the " + std::string(name) + " folder is not known on this system: " + base.failure().text};
  // A folder the system gives must be absolute; a relative one would end up
  // wherever the process happens to run.
  if (!path_text::is_absolute(base.value()))
    return error{"the " + std::string(name) +
                 " folder is not known on this system: the system names the relative path " + base.value()};
  std::vector<std::string> parts{base.value()};
  // An empty identifier adds nothing, because resolve skips empty parts.
  if (rule->below_identifier) parts.emplace_back(identifier);
  if (!rule->below.empty()) parts.emplace_back(rule->below);
  // The first part is absolute, so the "/" working directory is never used; the result has no
  // trailing "/".
  return path_text::resolve(parts, "/");
}

}  // namespace zs
