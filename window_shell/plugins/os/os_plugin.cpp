/*
 * Reads the backend's system facts once, when the plug-in is initialised, and keeps both the facts
 * and their JSON value table. The table is filled into the os start-up script, which is handed out
 * for each page. Page commands go through os_plugin_commands: most entries answer from the stored
 * table, "hostname" asks the kept facts, and "locale" reads the environment at each call. A name
 * missing from the catalogue but present in the table is still answered. Until initialize has run,
 * facts_ is null and the value and hostname commands answer with a failure.
 */
#include "window_shell/plugins/os/os_plugin.hpp"

#include <cstdlib>

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/page_command.hpp"
#include "window_shell/core/base/ascii.hpp"
#include "zs/page_scripts.hpp"

namespace zs {
namespace {

// Allowed in a tag only after "_" has been rewritten to "-": ASCII letters, digits and "-".
bool tag_character(char c) { return ascii::is_alphanumeric(c) || c == '-'; }

// Failure text for the value and hostname commands when the backend gave no facts.
constexpr std::string_view no_facts = "the system's facts are not available on this backend";

class os_plugin final : public plugin {
 public:
  std::string name() const override { return "os"; }

  // The values are read once, from the backend the application runs on.
  status initialize(app_handle& app, const nlohmann::json&) override {
    // facts() may be null; the table is then an empty object and the script is filled with "{}".
    facts_ = app.core()->platform().facts();
    values_ = facts_ ? facts_->os_values() : nlohmann::json::object();
    auto script = page_scripts::fill(page_scripts::os_startup, {{page_scripts::os_values_slot, values_.dump()}});
    // A failed fill leaves an empty script instead of failing initialisation.
    script_ = script.ok() ? std::move(script).value() : std::string();
    return success();
  }

  std::optional<std::string> startup_script() const override { return script_; }

  bool handle_command(std::string_view command, page_command_request& request) override {
    if (dispatch_command(os_plugin_commands(), *this, command, request)) return true;
    // A value of the pages' table the catalogue does not publish ("eol").
    if (values_.contains(command)) return value(*this, command, request), true;
    // Neither in the catalogue nor in the table, so the command is not this plug-in's.
    return false;
  }

  // The values of the pages' own table, as read when the plug-in was initialised.
  static void value(plugin& self, std::string_view command, page_command_request& request) {
    // The cast relies on being called with an os_plugin, as handle_command passes *this.
    auto& me = static_cast<os_plugin&>(self);
    if (!me.facts_)
      return answer_invoke(std::move(request.channel), page_command_answer::failure(std::string(no_facts)));
    // A published name that the backend's table lacks is answered with null, not a failure.
    auto found = me.values_.find(command);
    answer_invoke(std::move(request.channel),
                  page_command_answer::success(found != me.values_.end() ? *found : nlohmann::json()));
  }

  static void locale(plugin&, std::string_view, page_command_request& request) {
    // Needs no facts, so it also answers on a backend without them; null when no variable yields a
    // tag.
    auto locale = read_locale();
    answer_invoke(std::move(request.channel),
                  page_command_answer::success(locale ? nlohmann::json(*locale) : nlohmann::json()));
  }

  static void hostname(plugin& self, std::string_view, page_command_request& request) {
    auto& me = static_cast<os_plugin&>(self);
    if (!me.facts_)
      return answer_invoke(std::move(request.channel), page_command_answer::failure(std::string(no_facts)));
    // Asked of the facts on each call; the backend's failure text is passed to the page.
    auto name = me.facts_->hostname();
    answer_invoke(std::move(request.channel), name.ok() ? page_command_answer::success(name.value())
                                                        : page_command_answer::failure(name.failure().text));
  }

 private:
  // Null before initialize and on a backend without facts.
  std::shared_ptr<const system_facts> facts_;
  nlohmann::json values_ = nlohmann::json::object();
  std::string script_;
};

}  // namespace

std::span<const plugin_command> os_plugin_commands() {
  // Six of the eight entries answer from values_; hostname and locale have their own handlers.
  static constexpr plugin_command table[] = {
      {"arch", &os_plugin::value},        {"exe_extension", &os_plugin::value}, {"family", &os_plugin::value},
      {"hostname", &os_plugin::hostname}, {"locale", &os_plugin::locale},       {"os_type", &os_plugin::value},
      {"platform", &os_plugin::value},    {"version", &os_plugin::value},
  };
  return table;
}

std::optional<std::string> language_tag_of(std::string_view posix_locale) {
  // Cut at the first "." or "@": "en_US.UTF-8" becomes "en_US" and "sr_RS@latin" becomes "sr_RS".
  std::string_view name = posix_locale.substr(0, posix_locale.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
  std::string tag(name);
  // "_" is rewritten before the check so it passes; any other character, such as a space, rejects
  // the whole name.
  for (char& c : tag) {
    if (c == '_') c = '-';
    if (!tag_character(c)) return std::nullopt;
  }
  // The tag is non-empty here; "en_" would give "en-" and is rejected.
  if (tag.front() == '-' || tag.back() == '-') return std::nullopt;
  return tag;
}

std::optional<std::string> read_locale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // The first non-empty variable decides even when it yields no tag: with LC_ALL="C" and
    // LANG="de_DE" the answer is nothing.
    if (value && *value) return language_tag_of(value);
  }
  return std::nullopt;
}

// No facts are read here; that happens only in initialize.
std::unique_ptr<plugin> init_os_plugin() { return std::make_unique<os_plugin>(); }

}  // namespace zs
