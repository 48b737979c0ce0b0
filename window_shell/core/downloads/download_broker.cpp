/*
 * Decides whether a page's download may go on, asks the user where it goes, and reports how it
 * ended. `admit` checks the page and source addresses against a `page_admission`. That admission
 * is built from the application's origin and its remote page patterns on the first call, then
 * kept. `choose` opens a save dialog on the download or home folder with the cleaned name, and
 * hands the outcome back on the loop thread. `finished` and `failed` build a notice from the
 * configured page texts and pass it to `tell`. `tell` prefers the desktop notifier and falls back
 * to a message dialog.
 */
#include "window_shell/core/downloads/download_broker.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/core/dialog/file_dialog.hpp"
#include "window_shell/core/dialog/message_dialog.hpp"
#include "window_shell/core/downloads/download_name.hpp"

namespace zs {
namespace {

// Writes one line to standard error and flushes it at once, so each refusal or failure line is out
// before the call returns.
void warn(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

// Replaces only the first occurrence of `name`: replaced("{name} failed", "{name}", "a.zip") gives
// "a.zip failed". A template without the placeholder comes back unchanged.
std::string replaced(std::string text, std::string_view name, const std::string& value) {
  const std::size_t at = text.find(name);
  if (at != std::string::npos) text.replace(at, name.size(), value);
  return text;
}

// The text after the last slash or backslash: "C:\dl\a.zip" gives "a.zip", a name with no
// separator comes back whole, and a path ending in a separator gives an empty string.
std::string base_name(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Whether anything is at the path (a dangling link counts).
bool taken(const std::string& path) {
  // `symlink_status` does not follow a link, so a link with no target still reads as taken; any
  // error reading the path counts as nothing there.
  std::error_code failure;
  return std::filesystem::symlink_status(path, failure).type() != std::filesystem::file_type::not_found && !failure;
}

}  // namespace

// The notifier may be null; `tell` then goes straight to a message dialog.
download_broker::download_broker(std::shared_ptr<desktop_notifier> notifier) : notifier_(std::move(notifier)) {}

// Built once and kept: later calls, even with another handle, reuse the first application's origin
// and patterns.
const page_admission& download_broker::admission(const app_handle& app) {
  if (!admission_) admission_.emplace(app.origin(), app.config().remote_page_patterns);
  return *admission_;
}

bool download_broker::admit(const app_handle& app, const std::string& page_address, const std::string& source_address) {
  const auto& admitted = admission(app);
  // An empty page address is refused before `admits` is asked, and its warning names it as "a
  // download of no page".
  if (page_address.empty() || !admitted.admits(page_address)) {
    warn("download refused: " + (page_address.empty() ? std::string("a download of no page") : page_address) +
         " is not a page this application admits");
    return false;
  }
  // Reached only when the page is admitted; the source address gets its own check.
  if (!admitted.admits_source(source_address)) {
    warn("download refused: " + source_address + " was made by a page this application does not admit");
    return false;
  }
  return true;
}

std::string download_broker::download_folder(const app_handle& app) {
  // With no folders facility the result is empty; the download folder is tried before the home
  // folder.
  auto folders = app.core()->platform().folders();
  if (!folders) return {};
  if (auto download = folders->find(system_folder::download); download.ok()) return download.value();
  if (auto home = folders->find(system_folder::home); home.ok()) return home.value();
  return {};
}

void download_broker::choose(const app_handle& app, const std::string& suggested_name,
                             std::function<void(std::optional<download_destination>)> chosen) {
  // Without a dialog facility, `chosen` runs at once, synchronously, with nothing.
  auto dialogs = app.core()->platform().make_file_dialogs(app);
  if (!dialogs) {
    warn("download cancelled: no save dialog can ask the user");
    chosen(std::nullopt);
    return;
  }
  file_dialog_request request;
  request.action = file_dialog_request::kind::save;
  request.title = app.config().page_texts.save_title;
  const std::string folder = download_folder(app);
  const std::string name = clean_download_name(suggested_name);
  // For example, folder "/home/u/Downloads" and name "a.zip" give "/home/u/Downloads/a.zip"; with
  // no folder the default path is the bare name.
  request.default_path = folder.empty() ? name : folder + "/" + name;
  // The callback is held in a shared_ptr so the completion lambda, and the `deliver` lambda it may
  // post, can each copy it.
  auto shared = std::make_shared<std::function<void(std::optional<download_destination>)>>(std::move(chosen));
  dialogs->show_file_dialog(std::move(request), [app, shared](file_dialog_outcome outcome) {
    std::optional<download_destination> destination;
    // A failed dialog is logged and delivers nothing. A cancel, meaning no value or an empty path
    // list, also delivers nothing but writes no line.
    if (!outcome.ok()) {
      warn("download cancelled: the save dialog failed: " + outcome.failure().text);
    } else if (outcome.value() && !outcome.value()->empty()) {
      // Only the first returned path is used.
      const std::string& path = outcome.value()->front();
      // The save dialog asks before it gives a path that is taken.
      destination = download_destination{path, taken(path)};
    }
    auto deliver = [shared, destination] { (*shared)(destination); };
    // The dialog may finish off the loop thread, so delivery is posted to it. The post's result is
    // discarded, so when posting fails `chosen` does not run.
    if (app.on_loop_thread())
      deliver();
    else
      (void)app.post(deliver);
  });
}

// Info-kind notice whose summary is the finished text and whose body is the full path.
void download_broker::finished(const app_handle& app, const std::string& path) {
  const auto& texts = app.config().page_texts;
  tell(app, {texts.download_finished, path, false});
}

void download_broker::failed(const app_handle& app, const std::string& path, download_failure why,
                             const std::string& detail) {
  const auto& texts = app.config().page_texts;
  std::string reason;
  // `other` leaves `reason` empty, so only `detail`, if any, fills it.
  switch (why) {
    case download_failure::network:
      reason = texts.network_failure;
      break;
    case download_failure::destination:
      reason = texts.destination_failure;
      break;
    case download_failure::name_taken:
      reason = texts.name_taken;
      break;
    case download_failure::other:
      break;
  }
  // For example, reason "Network error" with detail "timeout" gives "Network error (timeout)"; an
  // empty reason with detail "timeout" gives "timeout".
  if (!detail.empty()) reason = reason.empty() ? detail : reason + " (" + detail + ")";
  // The notice shows only the file's base name; the full path goes to standard error.
  const std::string body = replaced(replaced(texts.failed_body, "{reason}", reason), "{name}", base_name(path));
  warn("download failed: " + path + ": " + reason);
  tell(app, {texts.download_failed, body, true});
}

void download_broker::tell(const app_handle& app, desktop_notice notice) {
  // Captures copies of `app` and `notice`, so the fallback can run later even though `notice` is
  // moved into the notifier below. It uses the app's managed dialog facility, else makes one with
  // the default title; with neither, nothing is shown. The dialog's answer is ignored.
  auto shown_in_dialog = [app, notice] {
    std::shared_ptr<message_dialog_facility> dialogs = app.get_managed_state<message_dialog_facility>();
    if (!dialogs) dialogs = app.core()->platform().make_message_dialogs(app, app.config().default_dialog_title);
    if (!dialogs) return;
    dialog_request request = dialogs->new_message_dialog(notice.body);
    request.title = notice.summary;
    request.kind = notice.failure ? dialog_kind::error : dialog_kind::info;
    dialogs->show_message_dialog(std::move(request), [](bool) {});
  };
  // With no notifier the dialog is shown at once; otherwise the notifier receives the notice
  // together with the dialog fallback.
  if (!notifier_) return shown_in_dialog();
  notifier_->tell(std::move(notice), shown_in_dialog);
}

}  // namespace zs
