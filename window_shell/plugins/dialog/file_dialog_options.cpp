/*
 * Turns the `options` argument of a page's "open" or "save" command into a file_dialog_request,
 * and turns the user's choice back into what the page receives. read_file_dialog_options checks
 * that `options` is a map, then hands it to an options_reader, which reads title, defaultPath and
 * filters, and reads directory and multiple only for open. The first member that fails ends the
 * read with its full argument error text. Each text is held to a byte limit from window_limits,
 * and file_dialog_answer shapes the chosen paths by the request's multiple flag.
 */
#include "window_shell/plugins/dialog/file_dialog_options.hpp"
#include "window_shell/core/arguments/argument_error.hpp"
#include "window_shell/core/arguments/found.hpp"
#include "window_shell/core/window_settings/error_texts.hpp"
#include "window_shell/core/window_settings/window_limits.hpp"

namespace zs {
namespace {

namespace limits = window_limits;

// Lives for one read only: options refers into the caller's arguments, which must outlive it. fail
// wraps a field's reason into the argument error text for `options` and the command.
struct options_reader {
  std::string_view command;
  const nlohmann::json& options;

  error fail(std::string_view field, const std::string& reason) const {
    return error{argument_error_text("options", command, "field `" + std::string(field) + "`: " + reason)};
  }

  // The dialog shows each text, so each is held to its limit of window_limits.hpp.
  result<std::optional<std::string>> text(std::string_view field, std::size_t max, std::string_view expected) const {
    auto member = options.find(field);
    // A missing or null member reads as no text, so the dialog keeps its own default.
    if (member == options.end() || member->is_null()) return std::optional<std::string>();
    if (!member->is_string()) return fail(field, invalid_type_text(*member, "a string"));
    // The limit counts bytes of the UTF-8 string, not characters, and runs from 0 to max, so an
    // empty text passes.
    if (auto fault =
            window_settings_errors::length_fault(member->get_ref<const std::string&>().size(), 0, max, expected))
      return fail(field, *fault);
    return std::optional<std::string>(member->get<std::string>());
  }

  result<bool> flag(std::string_view field) const {
    auto member = options.find(field);
    // Left out or null means false.
    if (member == options.end() || member->is_null()) return false;
    if (!member->is_boolean()) return fail(field, invalid_type_text(*member, "a boolean"));
    return member->get<bool>();
  }

  result<std::vector<file_filter>> filters() const {
    std::vector<file_filter> out;
    auto member = options.find("filters");
    if (member == options.end() || member->is_null()) return out;
    if (!member->is_array()) return fail("filters", invalid_type_text(*member, "a sequence"));
    // Both the count of filters and, further down, the count of one filter's extensions are held
    // to max_file_filters.
    if (member->size() > limits::max_file_filters)
      return fail("filters", window_settings_errors::invalid_length(member->size(), limits::expect_filters));
    for (const auto& entry : *member) {
      if (!entry.is_object()) return fail("filters", invalid_type_text(entry, "a filter {name, extensions}"));
      auto name = entry.find("name");
      if (name == entry.end()) return fail("filters", "missing field `name`");
      if (!name->is_string()) return fail("filters", invalid_type_text(*name, "a string"));
      // A filter's name shares the title's byte limit; each extension is held to the label limit
      // instead.
      if (auto fault = window_settings_errors::length_fault(name->get_ref<const std::string&>().size(), 0,
                                                            limits::max_title_bytes, limits::expect_title))
        return fail("filters", *fault);
      auto extensions = entry.find("extensions");
      if (extensions == entry.end()) return fail("filters", "missing field `extensions`");
      if (!extensions->is_array()) return fail("filters", invalid_type_text(*extensions, "a sequence"));
      if (extensions->size() > limits::max_file_filters)
        return fail("filters", window_settings_errors::invalid_length(extensions->size(), limits::expect_extensions));
      // The filter is built only once name and extensions have been checked; an empty extensions
      // array is accepted and gives a filter with no extensions.
      file_filter filter{name->get<std::string>(), {}};
      for (const auto& extension : *extensions) {
        if (!extension.is_string()) return fail("filters", invalid_type_text(extension, "a string"));
        if (auto fault = window_settings_errors::length_fault(extension.get_ref<const std::string&>().size(), 0,
                                                              limits::max_label_bytes, limits::expect_extension))
          return fail("filters", *fault);
        filter.extensions.push_back(extension.get<std::string>());
      }
      // A bad entry anywhere fails the whole list; no partial list is returned.
      out.push_back(std::move(filter));
    }
    return out;
  }
};

}  // namespace

result<file_dialog_request> read_file_dialog_options(std::string_view command, const nlohmann::json& arguments) {
  file_dialog_request request;
  // Any command other than "save" reads as open.
  request.action = command == "save" ? file_dialog_request::kind::save : file_dialog_request::kind::open;
  auto member = arguments.is_object() ? arguments.find("options") : arguments.end();
  // Non-object arguments and a missing `options` fail as a missing key; a null `options` counts as
  // present and fails below as not a map.
  if (!arguments.is_object() || member == arguments.end())
    return error{argument_error_text("options", command, missing_key_reason(command, "options"))};
  if (!member->is_object()) return error{argument_error_text("options", command, invalid_type_text(*member, "a map"))};
  options_reader read{command, *member};

  // Read in the order title, defaultPath, filters, directory, multiple; the first failure is what
  // the page is told.
  ZS_TRY(title, read.text("title", limits::max_title_bytes, limits::expect_title));
  request.title = std::move(title.value());
  ZS_TRY(path, read.text("defaultPath", limits::max_path_bytes, limits::expect_path));
  request.default_path = std::move(path.value());
  ZS_TRY(filters, read.filters());
  request.filters = std::move(filters.value());
  // A save dialog names one file; these two mean nothing there.
  if (request.action == file_dialog_request::kind::open) {
    ZS_TRY(directory, read.flag("directory"));
    request.directory = directory.value();
    ZS_TRY(multiple, read.flag("multiple"));
    request.multiple = multiple.value();
  }
  return request;
}

nlohmann::json file_dialog_answer(const file_dialog_request& request,
                                  const std::optional<std::vector<std::string>>& chosen) {
  // An empty list of paths is answered like a cancel, with null.
  if (!chosen || chosen->empty()) return nullptr;
  // With multiple, even one path comes back as a list, e.g. ["/a"]; without it, ["/a", "/b"] gives
  // just "/a".
  if (request.multiple) return nlohmann::json(*chosen);
  return chosen->front();
}

}  // namespace zs
