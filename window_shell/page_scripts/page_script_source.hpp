// What the shell injects into every page for its own part, as a source the
// application may replace: the page-side library gives the full scripts, the
// shell's own source only the marker, an empty bridge and the labels.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zs {

class page_script_source {
 public:
  virtual ~page_script_source() = default;
  // 1. the in-shell marker, and an empty page bridge with an empty plug-in
  //    value table when the page has none yet.
  virtual std::string marker() const = 0;
  // 2. the page's half of the transport; it holds nothing secret.
  virtual std::string transport() const = 0;
  // 3. the page's labels, written in as JSON strings.
  virtual std::string labels(std::string_view window_label, std::string_view webview_label) const = 0;
  // 4. the core bridge scripts (prototype freezing, dispatcher, invoke and the
  //    address conversion for the shell's own protocols, listener table, page
  //    API), in that order. `origin` is the one the backend serves the
  //    application's pages on: the form of those protocols' addresses follows
  //    from it.
  virtual std::vector<std::string> core(bool freeze_object_prototype, bool global_page_api,
                                        std::string_view origin) const = 0;
  // The scripts of the shell's own script world, which no script of the page
  // reaches: the transport's other half, holding this run's page-call key
  // and posting to the message handler of that name.
  virtual std::vector<std::string> shell_world(std::string_view page_call_key, std::string_view message_handler) const {
    (void)page_call_key, (void)message_handler;
    return {};
  }
};

}  // namespace zs
