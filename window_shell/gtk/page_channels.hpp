// The page transport's end on one user content manager. Each window's web
// view is built with a manager of its own, but a popup that WebKit makes from
// a page takes its opener's scripts and message handler whatever it is given
// (the engine copies the opener's configuration into the new page). So a
// message on the handler comes from the opener or from any of its popups,
// and this tells which by the load token each page opened its channel with.
#pragma once
#include <webkit2/webkit2.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "window_shell/core/bridge/page_channel.hpp"

namespace zs::gtk {

// The window a web view of the channels belongs to.
class page_channel_member {
 public:
  virtual ~page_channel_member() = default;
  virtual page_channel& channel() = 0;
  // A message of this web view's page, to be judged by its channel.
  virtual void page_message(JSCValue* value, WebKitScriptMessageReply* reply) = 0;
};

class page_channels : public std::enable_shared_from_this<page_channels> {
 public:
  // Messages a page sends between opening its channel and the host knowing
  // whose it is; more are dropped unanswered.
  static constexpr std::size_t max_waiting = 256;

  // The channels of a window's own manager; registers the transport's handler
  // in the shell's script world. Held by every web view that joins.
  static std::shared_ptr<page_channels> open(WebKitUserContentManager* manager, const char* handler, const char* world);
  ~page_channels();
  page_channels(const page_channels&) = delete;
  page_channels& operator=(const page_channels&) = delete;

  // Loop thread. A web view that uses the manager, and its window.
  void join(WebKitWebView* view, page_channel_member& member);
  void leave(WebKitWebView* view);
  // The web views that use the manager, the window's own first.
  std::vector<WebKitWebView*> views() const;

 private:
  struct waiting_message {
    JSCValue* value;
    WebKitScriptMessageReply* reply;
  };
  // An opening no single web view can be named for yet: the web views that
  // may have sent it are asked for their page's token.
  struct unclaimed {
    std::vector<waiting_message> messages;
    std::size_t questions = 0;
  };

  page_channels(WebKitUserContentManager* manager, std::string world);
  static void on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data);
  void receive(JSCValue* value, WebKitScriptMessageReply* reply);
  void ask_for_token(const std::string& token, const std::vector<WebKitWebView*>& views);
  void answered(WebKitWebView* view, const std::string& token, const std::string& held);
  void drop(unclaimed& waiting);
  void refuse(const char* why);
  page_channel_member* member_of(WebKitWebView* view) const;

  WebKitUserContentManager* manager_;  // a reference of our own
  gulong handler_ = 0;
  std::string world_;
  std::vector<std::pair<WebKitWebView*, page_channel_member*>> members_;
  std::map<std::string, unclaimed> unclaimed_;  // by load token
  std::size_t refused_ = 0;
};

}  // namespace zs::gtk
