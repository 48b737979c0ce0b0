#include "window_shell/gtk/page_channels.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "window_shell/gtk/glib_ownership.hpp"

namespace zs::gtk {
namespace {

constexpr std::size_t prefix_size = page_credentials::key_size + page_credentials::load_token_size;

// The shell's half of the transport keeps its page's token where only its own
// world and the host can read it.
constexpr const char* token_question = "window.__shell_load_token__";

struct question {
  std::weak_ptr<page_channels> channels;
  std::string token;
};

}  // namespace

std::shared_ptr<page_channels> page_channels::open(WebKitUserContentManager* manager, const char* handler,
                                                   const char* world) {
  std::shared_ptr<page_channels> made(new page_channels(manager, world));
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler, world);
  const std::string signal = std::string("script-message-with-reply-received::") + handler;
  made->handler_ = g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message), made.get());
  return made;
}

page_channels::page_channels(WebKitUserContentManager* manager, std::string world)
    : manager_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager))), world_(std::move(world)) {}

page_channels::~page_channels() {
  for (auto& [token, waiting] : unclaimed_) drop(waiting);
  if (refused_ > 1) {
    std::fprintf(stderr, "page calls refused in a window with popups: %zu more after the first\n", refused_ - 1);
    std::fflush(stderr);
  }
  if (handler_) g_signal_handler_disconnect(manager_, handler_);
  g_object_unref(manager_);
}

void page_channels::join(WebKitWebView* view, page_channel_member& member) { members_.emplace_back(view, &member); }

void page_channels::leave(WebKitWebView* view) {
  std::erase_if(members_, [view](const auto& m) { return m.first == view; });
}

std::vector<WebKitWebView*> page_channels::views() const {
  std::vector<WebKitWebView*> out;
  for (const auto& [view, member] : members_) out.push_back(view);
  return out;
}

page_channel_member* page_channels::member_of(WebKitWebView* view) const {
  for (const auto& [v, member] : members_)
    if (v == view) return member;
  return nullptr;
}

void page_channels::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer data) {
  static_cast<page_channels*>(data)->receive(value, reply);
}

void page_channels::receive(JSCValue* value, WebKitScriptMessageReply* reply) {
  if (members_.empty()) return;
  // A window without popups: every message is its page's, as it always was.
  if (members_.size() == 1) return members_.front().second->page_message(value, reply);
  if (!jsc_value_is_string(value)) return refuse("the message is not the transport's text");
  glib_string text(jsc_value_to_string(value));
  const std::string_view message = text ? std::string_view(text.get()) : std::string_view();
  if (message.size() < prefix_size) return refuse("the message carries no page-call key and load token");
  const std::string token(message.substr(page_credentials::key_size, page_credentials::load_token_size));
  for (const auto& [view, member] : members_)
    if (member->channel().holds(token)) return member->page_message(value, reply);

  auto waiting = unclaimed_.find(token);
  if (waiting != unclaimed_.end()) {
    // A call of a page whose opening is still being claimed waits for it.
    if (waiting->second.messages.size() < max_waiting)
      waiting->second.messages.push_back({JSC_VALUE(g_object_ref(value)), webkit_script_message_reply_ref(reply)});
    return;
  }
  if (message.size() != prefix_size) return refuse("the call is not from a page the window or its popups show now");
  // An opening: which web view's page sent it cannot be told from the order
  // of commits and openings (a popup's page may load in a web process of its
  // own), so each web view is asked for the token its page holds.
  auto& claim = unclaimed_[token];
  claim.messages.push_back({JSC_VALUE(g_object_ref(value)), webkit_script_message_reply_ref(reply)});
  std::vector<WebKitWebView*> views;
  for (const auto& [view, member] : members_) views.push_back(view);
  ask_for_token(token, views);
}

void page_channels::refuse(const char* why) {
  if (refused_++ > 0) return;
  std::fprintf(stderr, "page call refused in a window with popups: %s (further refusals are counted)\n", why);
  std::fflush(stderr);
}

void page_channels::ask_for_token(const std::string& token, const std::vector<WebKitWebView*>& views) {
  unclaimed_[token].questions = views.size();
  for (WebKitWebView* view : views) {
    auto* asked = new question{weak_from_this(), token};
    webkit_web_view_evaluate_javascript(
        view, token_question, -1, world_.c_str(), nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<question> asked(static_cast<question*>(data));
          auto* view = WEBKIT_WEB_VIEW(source);
          GError* failure = nullptr;
          gobject_ptr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(view, result, &failure));
          glib_error failed(failure);
          std::string held;
          if (value && jsc_value_is_string(value.get())) {
            glib_string text(jsc_value_to_string(value.get()));
            if (text) held = text.get();
          }
          if (auto channels = asked->channels.lock()) channels->answered(view, asked->token, held);
        },
        asked);
  }
}

void page_channels::answered(WebKitWebView* view, const std::string& token, const std::string& held) {
  auto waiting = unclaimed_.find(token);
  if (waiting == unclaimed_.end()) return;
  // The web view whose page holds the token sent the opening; its own
  // channel takes it or refuses it (a second opening of one page load).
  if (auto* member = held == token ? member_of(view) : nullptr) {
    auto messages = std::move(waiting->second.messages);
    unclaimed_.erase(waiting);
    for (auto& m : messages) {
      member->page_message(m.value, m.reply);
      g_object_unref(m.value);
      webkit_script_message_reply_unref(m.reply);
    }
    return;
  }
  if (--waiting->second.questions > 0) return;
  // No web view's page holds the token: the page that opened with it has
  // gone already (a popup's first, empty document does so at once), and its
  // messages go unanswered, as they would have once it went.
  drop(waiting->second);
  unclaimed_.erase(waiting);
}

void page_channels::drop(unclaimed& waiting) {
  for (auto& m : waiting.messages) {
    g_object_unref(m.value);
    webkit_script_message_reply_unref(m.reply);
  }
  waiting.messages.clear();
}

}  // namespace zs::gtk
