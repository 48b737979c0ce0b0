// A file-dialog facility for tests on the hand-driven backend: it keeps each
// dialog until the test answers it, on the test's own thread.
#pragma once
#include <cstddef>
#include <mutex>
#include <vector>

#include "window_shell/core/dialog/file_dialog.hpp"

namespace zs::testing {

class scripted_file_dialogs final : public file_dialog_facility {
 public:
  void show_file_dialog(file_dialog_request request, file_dialog_callback callback) override;

  std::size_t shown() const;
  file_dialog_request request(std::size_t index) const;
  // Runs the dialog's callback with the outcome: paths chosen, nothing
  // (cancelled) or a failure. Each dialog is answered once.
  void answer(std::size_t index, file_dialog_outcome outcome);

 private:
  struct entry {
    file_dialog_request request;
    file_dialog_callback callback;
  };
  mutable std::mutex mutex_;
  std::vector<entry> entries_;
};

}  // namespace zs::testing
