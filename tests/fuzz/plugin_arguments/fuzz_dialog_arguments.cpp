// Any arguments a page could send to the message boxes and file dialogs: the
// readers must give a request or an argument error, never crash, and every
// answer built from them must be writable as the JSON text the page receives.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "window_shell/plugins/dialog/file_dialog_options.hpp"
#include "window_shell/plugins/dialog/message_box_arguments.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void writable(const nlohmann::json& value) { (void)value.dump(); }  // throws on text that is not UTF-8

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto arguments = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (arguments.is_discarded()) return 0;

  for (std::string_view command : {"message", "ask", "confirm"}) {
    auto box = zs::read_message_box(command, arguments, {});
    if (!box.ok()) {
      writable(box.failure().text);
      check(box.failure().text.starts_with("invalid args `"));
      continue;
    }
    writable(box->message);
    writable(box->title);
    // Labels belong to custom buttons only.
    const bool custom = box->buttons.which == zs::dialog_buttons::kind::ok_custom ||
                        box->buttons.which == zs::dialog_buttons::kind::ok_cancel_custom;
    check(custom || (box->buttons.ok_label.empty() && box->buttons.cancel_label.empty()));
  }
  for (std::string_view command : {"open", "save"}) {
    auto options = zs::read_file_dialog_options(command, arguments);
    if (!options.ok()) {
      writable(options.failure().text);
      check(options.failure().text.starts_with("invalid args `options`"));
      continue;
    }
    if (command == "save") check(!options->directory && !options->multiple);
    writable(zs::file_dialog_answer(options.value(), std::vector<std::string>{"/a", "/b"}));
    check(zs::file_dialog_answer(options.value(), std::nullopt).is_null());
  }
  return 0;
}
