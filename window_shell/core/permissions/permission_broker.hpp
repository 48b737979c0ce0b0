// A page asks for a permission (notifications, the camera, the microphone,
// the location): pages the application does not admit are refused without a
// question; otherwise the kept answer decides, and when there is none the
// user is asked once, through the message-dialog facility, and the answer is
// kept. Every backend hands its web view's requests here.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/browser_texts.hpp"
#include "window_shell/core/gate/page_admission.hpp"
#include "window_shell/core/permissions/permission_store.hpp"

namespace zs {

enum class permission_state { granted, denied, ask };

class permission_broker : public std::enable_shared_from_this<permission_broker> {
 public:
  explicit permission_broker(std::unique_ptr<store_file> file);

  // Loop thread. page_address: the address of the top page of the web view
  // that asks. `decided` runs once, on the loop thread: at once when the
  // answer is known, else once the user has answered (never when the loop
  // ends first). One question at a time per origin: requests that come
  // while it is open wait for its answer.
  void decide(const app_handle& app, const std::string& page_address, std::vector<permission_kind> kinds,
              std::function<void(bool granted)> decided);

  // Loop thread. What a page reading the permission's state is told.
  permission_state state(const app_handle& app, const std::string& page_address, permission_kind kind);

  // Loop thread. The admitted origins with that kept answer.
  std::vector<std::string> origins(const app_handle& app, permission_kind kind, bool granted);

  // The question's text for the kinds, from the application's texts.
  static std::string question_text(const browser_texts& texts, const std::string& origin,
                                   const std::vector<permission_kind>& kinds);

 private:
  struct waiting {
    std::vector<permission_kind> kinds;
    std::function<void(bool)> decided;
  };
  const page_admission& admission(const app_handle& app);
  // The answer when every kind is known; the kinds still to ask otherwise.
  std::optional<bool> known(const std::string& origin, const std::vector<permission_kind>& kinds,
                            std::vector<permission_kind>* unknown) const;
  void ask(const app_handle& app, const std::string& origin, std::vector<permission_kind> kinds);
  void answered(const app_handle& app, const std::string& origin, const std::vector<permission_kind>& kinds,
                bool granted);

  permission_store store_;
  std::optional<page_admission> admission_;
  // Origin -> the requests waiting while its question is open.
  std::map<std::string, std::vector<waiting>> open_;
};

}  // namespace zs
