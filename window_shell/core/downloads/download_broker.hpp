// A page's download: refused without a question when the web view's page is
// not one the application admits (or the download is a blob made by such a
// page); otherwise the user chooses where it goes in the save dialog, which
// opens on the cleaned suggested name in the user's download folder, and is
// told when it has ended. Every backend hands its downloads here.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/gate/page_admission.hpp"
#include "window_shell/core/notifications/desktop_notifier.hpp"

namespace zs {

struct download_destination {
  std::string path;
  // The user chose a file that is there now, and the save dialog had them
  // confirm that it is replaced. Only then may the download replace a file.
  bool replaces = false;
};

enum class download_failure { network, destination, name_taken, other };

class download_broker : public std::enable_shared_from_this<download_broker> {
 public:
  explicit download_broker(std::shared_ptr<desktop_notifier> notifier);

  // Loop thread. Whether the download may go on to the save dialog. A refusal
  // writes a line on the standard error.
  bool admit(const app_handle& app, const std::string& page_address, const std::string& source_address);

  // Loop thread. Opens the save dialog; `chosen` runs once on the loop thread
  // with the destination, or with nothing when the user cancelled or the
  // dialog failed (never when the loop ends first).
  void choose(const app_handle& app, const std::string& suggested_name,
              std::function<void(std::optional<download_destination>)> chosen);

  // Loop thread. The user is told how the download ended: a notice naming
  // the file, or, when no notice can be shown, a message dialog.
  void finished(const app_handle& app, const std::string& path);
  void failed(const app_handle& app, const std::string& path, download_failure why, const std::string& detail);

  // The folder the save dialog opens in: the user's download folder, else
  // the home folder; empty when the system names neither.
  static std::string download_folder(const app_handle& app);

 private:
  void tell(const app_handle& app, desktop_notice notice);
  const page_admission& admission(const app_handle& app);

  std::shared_ptr<desktop_notifier> notifier_;
  std::optional<page_admission> admission_;
};

}  // namespace zs
