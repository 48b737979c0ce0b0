#include "window_shell/plugins/dialog/dialog_plugin.hpp"

#include <exception>
#include <map>
#include <mutex>

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/page_command.hpp"
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/arguments/argument_error.hpp"
#include "window_shell/plugins/dialog/file_dialog_options.hpp"
#include "window_shell/plugins/dialog/message_box_arguments.hpp"
#include "zs/page_scripts.hpp"

namespace zs {
namespace {

// How many page dialogs each window has waiting for the user. Each one
// holds a window of its own on screen, and a page must not be able to heap
// them up without end.
class pending_dialogs {
 public:
  // A place for one more dialog of the window, or false when it has as many
  // waiting as it may.
  bool take(const window_record* window) {
    std::lock_guard lock(mutex_);
    auto& count = counts_[window];
    if (count >= pending_dialogs_per_window) return false;
    ++count;
    return true;
  }
  void give_back(const window_record* window) {
    std::lock_guard lock(mutex_);
    if (auto it = counts_.find(window); it != counts_.end() && --it->second == 0) counts_.erase(it);
  }

 private:
  std::mutex mutex_;
  std::map<const window_record*, std::size_t> counts_;
};

// One window's place in the count, held while its dialog waits. It keeps the
// window's record, so the record's address names no other window meanwhile.
class pending_place {
 public:
  pending_place(std::shared_ptr<pending_dialogs> count, app_window window)
      : count_(std::move(count)), window_(std::move(window)) {}
  ~pending_place() { count_->give_back(window_.record().get()); }
  pending_place(const pending_place&) = delete;
  pending_place& operator=(const pending_place&) = delete;

 private:
  std::shared_ptr<pending_dialogs> count_;
  app_window window_;
};

// The page waits for exactly one answer. A facility may drop a callback
// without calling it (the loop is ending); the call is then answered with a
// failure rather than left waiting. The window's place is given back before
// the page hears the answer, so a page that asks again at once finds it free.
class pending_answer {
 public:
  pending_answer(answer_channel channel, std::unique_ptr<pending_place> place)
      : channel_(std::move(channel)), place_(std::move(place)) {}
  ~pending_answer() {
    if (answered_) return;
    place_.reset();
    try {
      answer_invoke(std::move(channel_), page_command_answer::failure("the dialog could not be shown"));
    } catch (const std::exception&) {
      // Answered by some other road already: nothing is left to do.
    }
  }
  pending_answer(const pending_answer&) = delete;
  pending_answer& operator=(const pending_answer&) = delete;

  void answer(page_command_answer value) {
    std::lock_guard lock(mutex_);
    if (answered_) return;
    answered_ = true;
    place_.reset();
    answer_invoke(std::move(channel_), std::move(value));
  }

 private:
  std::mutex mutex_;
  answer_channel channel_;
  std::unique_ptr<pending_place> place_;
  bool answered_ = false;
};

void fail(page_command_request& request, std::string text) {
  answer_invoke(std::move(request.channel), page_command_answer::failure(std::move(text)));
}

class dialog_plugin final : public plugin {
 public:
  dialog_plugin(message_dialog_factory messages, file_dialog_factory files)
      : make_messages_(std::move(messages)), make_files_(std::move(files)) {}

  std::string name() const override { return "dialog"; }

  status initialize(app_handle& app, const nlohmann::json&) override {
    // A dialog whose caller sets no title carries the application's name.
    if (auto messages = make_messages_(app, app.config().default_dialog_title))
      app.register_state<message_dialog_facility>(std::move(messages));
    files_ = make_files_(app);
    return success();
  }

  std::optional<std::string> startup_script() const override { return std::string(page_scripts::dialog_startup); }

  bool handle_command(std::string_view command, page_command_request& request) override {
    return dispatch_command(dialog_plugin_commands(), *this, command, request);
  }

  static void message_box(plugin& self, std::string_view command, page_command_request& request) {
    static_cast<dialog_plugin&>(self).message_box(command, request);
  }
  static void file_dialog(plugin& self, std::string_view command, page_command_request& request) {
    static_cast<dialog_plugin&>(self).file_dialog(command, request);
  }

 private:
  void message_box(std::string_view command, page_command_request& request) {
    auto facility = request.caller.app().get_managed_state<message_dialog_facility>();
    if (!facility) return fail(request, std::string(text::state_not_managed));
    if (request.raw) return fail(request, bytes_payload_argument_error("message", command));
    auto box = read_message_box(command, request.arguments, facility->new_message_dialog({}));
    if (!box.ok()) return fail(request, box.failure().text);
    auto place = take_place(request);
    if (!place) return fail(request, std::string(too_many_dialogs));
    auto pending = std::make_shared<pending_answer>(std::move(request.channel), std::move(place));
    facility->show_message_dialog(std::move(box.value()),
                                  [pending](bool answer) { pending->answer(page_command_answer::success(answer)); });
  }

  void file_dialog(std::string_view command, page_command_request& request) {
    if (!files_) return fail(request, std::string(text::state_not_managed));
    if (request.raw) return fail(request, bytes_payload_argument_error("options", command));
    auto options = read_file_dialog_options(command, request.arguments);
    if (!options.ok()) return fail(request, options.failure().text);
    auto place = take_place(request);
    if (!place) return fail(request, std::string(too_many_dialogs));
    auto pending = std::make_shared<pending_answer>(std::move(request.channel), std::move(place));
    file_dialog_request shown = options.value();
    files_->show_file_dialog(
        std::move(shown), [pending, asked = std::move(options.value())](file_dialog_outcome chosen) {
          pending->answer(chosen.ok() ? page_command_answer::success(file_dialog_answer(asked, chosen.value()))
                                      : page_command_answer::failure(chosen.failure().text));
        });
  }

  // The caller's window's place for one more dialog, or none.
  std::unique_ptr<pending_place> take_place(const page_command_request& request) {
    if (!pending_->take(request.caller.record().get())) return nullptr;
    return std::make_unique<pending_place>(pending_, request.caller);
  }

  message_dialog_factory make_messages_;
  file_dialog_factory make_files_;
  std::shared_ptr<file_dialog_facility> files_;
  std::shared_ptr<pending_dialogs> pending_ = std::make_shared<pending_dialogs>();
};

}  // namespace

std::span<const plugin_command> dialog_plugin_commands() {
  static constexpr plugin_command table[] = {
      {"ask", &dialog_plugin::message_box},     {"confirm", &dialog_plugin::message_box},
      {"message", &dialog_plugin::message_box}, {"open", &dialog_plugin::file_dialog},
      {"save", &dialog_plugin::file_dialog},
  };
  return table;
}

std::unique_ptr<plugin> make_dialog_plugin(message_dialog_factory messages, file_dialog_factory files) {
  return std::make_unique<dialog_plugin>(std::move(messages), std::move(files));
}

std::unique_ptr<plugin> init_dialog_plugin() {
  // The platform's own dialogs, as the backend the application runs on makes them.
  return make_dialog_plugin(
      [](app_handle app, std::string default_title) {
        return app.core()->platform().make_message_dialogs(app, std::move(default_title));
      },
      [](app_handle app) { return app.core()->platform().make_file_dialogs(app); });
}

}  // namespace zs
