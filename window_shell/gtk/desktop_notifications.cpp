/*
 * Sends desktop notifications over the session bus for two sources: the shell's own notices from
 * tell, and web pages' notifications from show. The bus connection is opened lazily on first use.
 * Work waits in a queue until the connection and the service's capabilities are known, and then
 * runs with a single connected-or-failed answer. For each web view, a sender pairs the core's
 * notification_slots, which decide send, replace and close steps, with the page's
 * WebKitNotification objects. shown_by_ and tokens_ map the desktop's ids back to views so that
 * the desktop's action, close and token signals reach the right page and window.
 */
#include "window_shell/gtk/desktop_notifications.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "window_shell/core/notifications/notification_slots.hpp"
#include "window_shell/gtk/glib_ownership.hpp"

namespace zs::gtk {
namespace {

constexpr const char* bus_name = "org.freedesktop.Notifications";
constexpr const char* object_path = "/org/freedesktop/Notifications";
constexpr const char* interface_name = "org.freedesktop.Notifications";
// What a page may put on the desktop: a title and a body of a few lines.
constexpr glong title_limit = 200;
constexpr glong body_limit = 1000;
// The icon travels with every notification, so it goes at this size at most.
constexpr int icon_limit = 64;

// Returns at most limit UTF-8 characters, with "…" appended when the text was cut. Null gives an
// empty string. Invalid UTF-8 is first repaired by g_utf8_make_valid, then bounded by this same
// rule.
std::string bounded(const char* text, glong limit) {
  if (!text) return {};
  if (!g_utf8_validate(text, -1, nullptr)) {
    glib_string valid(g_utf8_make_valid(text, -1));
    return bounded(valid.get(), limit);
  }
  // Counts characters, not bytes. With a limit of 200, a 250-character title keeps its first 200
  // characters plus the ellipsis.
  if (g_utf8_strlen(text, -1) <= limit) return text;
  glib_string cut(g_utf8_substring(text, 0, limit));
  return std::string(cut.get()) + "…";
}

// Lifetime is shared because bus replies arrive later. Pending bus calls hold weak or strong
// references to this object, never a bare pointer, except for the signal subscriptions, which the
// destructor removes.
class dbus_notifications final : public desktop_notifications, public std::enable_shared_from_this<dbus_notifications> {
 public:
  // Signal handlers were given the raw this pointer, so they must be unsubscribed before the
  // object goes.
  ~dbus_notifications() override {
    if (connection_) {
      for (guint id : subscriptions_) g_dbus_connection_signal_unsubscribe(connection_.get(), id);
    }
  }

  void identify(const notification_identity& identity) override {
    // Only the first call counts. Later identities are ignored, even if they carry different names
    // or an icon.
    if (identified_) return;
    identified_ = true;
    app_name_ = identity.app_name;
    desktop_entry_ = identity.desktop_entry;
    open_label_ = identity.open_label;
    if (identity.icon && identity.icon_width > 0 && identity.icon_height > 0) {
      // Wraps the caller's RGBA bytes without copying or freeing them. The scaled pixbuf made
      // below is a separate image, so icon_ does not depend on the borrowed buffer after this call
      // returns.
      gobject_ptr<GdkPixbuf> full(gdk_pixbuf_new_from_data(identity.icon, GDK_COLORSPACE_RGB, TRUE, 8,
                                                           identity.icon_width, identity.icon_height,
                                                           identity.icon_width * 4, nullptr, nullptr));
      const int largest = std::max(identity.icon_width, identity.icon_height);
      // The longer side is brought to at most 64 pixels and the shape is kept. For example,
      // 256×128 gives a scale of 0.25, so the icon becomes 64×32, while a 48×48 icon is left at
      // scale 1.
      const double scale = largest > icon_limit ? double(icon_limit) / largest : 1.0;
      const int width = std::max(1, int(identity.icon_width * scale));
      const int height = std::max(1, int(identity.icon_height * scale));
      icon_ = gobject_ptr<GdkPixbuf>(gdk_pixbuf_scale_simple(full.get(), width, height, GDK_INTERP_BILINEAR));
    }
  }

  // The shell's own notice. It never replaces an earlier one (replaces id 0), has no actions, and
  // uses the service's default timeout (-1). If the bus or service is unavailable, or the Notify
  // call fails, undelivered is called instead.
  void tell(desktop_notice notice, std::function<void()> undelivered) override {
    // The strong reference keeps this object alive until the queued work runs, even if the owner
    // drops it meanwhile.
    auto self = shared_from_this();
    when_connected([self, notice = std::move(notice), undelivered = std::move(undelivered)](bool connected) {
      if (!connected) {
        if (undelivered) undelivered();
        return;
      }
      GVariantBuilder hints;
      g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
      self->add_common_hints(&hints);
      g_variant_builder_add(&hints, "{sv}", "category",
                            g_variant_new_string(notice.failure ? "transfer.error" : "transfer.complete"));
      const char* no_actions[] = {nullptr};
      GVariant* parameters =
          g_variant_new("(susss^asa{sv}i)", self->app_name_.c_str(), 0u, self->desktop_entry_.c_str(),
                        notice.summary.c_str(), self->body_text(notice.body).c_str(), no_actions, &hints, -1);
      // Heap copy handed through the C callback's data pointer. The callback takes ownership back
      // and frees it once the reply arrives.
      auto* held = new std::function<void()>(undelivered);
      g_dbus_connection_call(
          self->connection_.get(), bus_name, object_path, interface_name, "Notify", parameters, G_VARIANT_TYPE("(u)"),
          G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
          [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void()>> undelivered(static_cast<std::function<void()>*>(data));
            GError* failure = nullptr;
            glib_variant answer(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure));
            glib_error failed(failure);
            if (!answer) {
              std::fprintf(stderr, "the desktop's notification service did not take a notice: %s\n", failed->message);
              if (*undelivered) (*undelivered)();
            }
          },
          held);
    });
  }

  // Records a page's notification under its WebKit id and lets the slots decide what to do with
  // it. Showing the same notification again reuses the same entry.
  void show(WebKitWebView* view, WebKitNotification* notification) override {
    auto& sender = sender_of(view);
    const std::uint64_t id = webkit_notification_get_id(notification);
    // Keeps a reference to the WebKitNotification until the page or the desktop closes it, or its
    // view is destroyed.
    sender.notes[id] = gobject_ptr<WebKitNotification>::borrow(notification);
    // Once a notification, however often it is shown.
    g_signal_handlers_disconnect_by_data(notification, this);
    g_signal_connect(notification, "closed", G_CALLBACK(on_page_closed), this);
    const char* tag = webkit_notification_get_tag(notification);
    // A null tag is passed as an empty string. The slots use the tag to decide whether this
    // notification replaces an earlier desktop notification.
    run(view, sender.slots.show(id, tag ? tag : ""));
  }

 private:
  // Per view: the core's slot bookkeeping, plus the live WebKit notifications keyed by their page
  // id.
  struct sender {
    notification_slots slots;
    std::map<std::uint64_t, gobject_ptr<WebKitNotification>> notes;
  };
  // idle before the first use, connecting while the bus and capabilities are awaited, and then
  // connected or failed for good; nothing retries after a failure.
  enum class bus_state { idle, connecting, connected, failed };
  // Data for one Notify reply: the weak owner, so a reply after destruction is dropped, and the
  // view and page id the reply belongs to.
  struct call {
    std::weak_ptr<dbus_notifications> owner;
    WebKitWebView* view;
    std::uint64_t page;
  };

  // --- the bus --------------------------------------------------------------

  void when_connected(std::function<void(bool)> work) {
    // Once settled, work runs at once and synchronously. Otherwise it waits in waiting_ for
    // settle.
    if (state_ == bus_state::connected) return work(true);
    if (state_ == bus_state::failed) return work(false);
    waiting_.push_back(std::move(work));
    // Only the first queued request starts g_bus_get; later ones just wait in the queue.
    if (state_ == bus_state::connecting) return;
    state_ = bus_state::connecting;
    // A heap weak pointer is passed to the callback, so a destroyed object ends the connection
    // sequence without use after free.
    auto* self = new std::weak_ptr<dbus_notifications>(shared_from_this());
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, self);
  }

  static void on_bus(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::weak_ptr<dbus_notifications>> weak(static_cast<std::weak_ptr<dbus_notifications>*>(data));
    GError* failure = nullptr;
    GDBusConnection* connection = g_bus_get_finish(result, &failure);
    glib_error failed(failure);
    auto self = weak->lock();
    // The object is gone, so the connection this callback received is released unused.
    if (!self) {
      if (connection) g_object_unref(connection);
      return;
    }
    if (!connection) {
      std::fprintf(stderr, "no session bus for the desktop's notifications: %s\n", failed->message);
      self->settle(bus_state::failed);
      return;
    }
    // The state stays connecting until the capabilities reply arrives, so no Notify goes out
    // before markup_ is settled.
    self->connection_ = gobject_ptr<GDBusConnection>(connection);
    self->subscribe("ActionInvoked", on_action);
    self->subscribe("NotificationClosed", on_closed);
    self->subscribe("ActivationToken", on_token);
    // What the service draws decides how a body is written.
    g_dbus_connection_call(connection, bus_name, object_path, interface_name, "GetCapabilities", nullptr,
                           G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_capabilities,
                           new std::weak_ptr<dbus_notifications>(self));
  }

  static void on_capabilities(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::weak_ptr<dbus_notifications>> weak(static_cast<std::weak_ptr<dbus_notifications>*>(data));
    GError* failure = nullptr;
    glib_variant answer(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure));
    glib_error failed(failure);
    auto self = weak->lock();
    if (!self) return;
    // A bus that cannot answer GetCapabilities is treated as having no notification service. Every
    // queued and later request is told it was not connected.
    if (!answer) {
      std::fprintf(stderr, "the desktop has no notification service: %s\n", failed->message);
      self->settle(bus_state::failed);
      return;
    }
    GVariantIter* names = nullptr;
    g_variant_get(answer.get(), "(as)", &names);
    const gchar* name = nullptr;
    while (g_variant_iter_next(names, "&s", &name)) {
      // Only body-markup matters here. When it is present, page text is escaped before sending.
      if (g_strcmp0(name, "body-markup") == 0) self->markup_ = true;
    }
    g_variant_iter_free(names);
    self->settle(bus_state::connected);
  }

  void settle(bus_state state) {
    state_ = state;
    // The queue is moved out before running it, so work that queues again sees the new state and
    // runs directly instead of changing the vector being looped over.
    auto waiting = std::move(waiting_);
    for (auto& work : waiting) work(state == bus_state::connected);
  }

  // Each subscription filters on the service's name, path and interface. The ids are kept so the
  // destructor can unsubscribe them.
  void subscribe(const char* member, GDBusSignalCallback callback) {
    subscriptions_.push_back(g_dbus_connection_signal_subscribe(connection_.get(), bus_name, interface_name, member,
                                                                object_path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                                callback, this, nullptr));
  }

  // A service that draws markup would read a page's "<" as markup.
  std::string body_text(const std::string& body) const {
    // Returns the body as given, or escaped for markup when the service draws it. For example,
    // "a<b" becomes "a&lt;b".
    if (!markup_) return body;
    glib_string escaped(g_markup_escape_text(body.c_str(), -1));
    return escaped.get();
  }

  // Adds the desktop-entry hint when an identifier was given, and the scaled icon as raw image
  // data when identify made one.
  void add_common_hints(GVariantBuilder* hints) const {
    if (!desktop_entry_.empty())
      g_variant_builder_add(hints, "{sv}", "desktop-entry", g_variant_new_string(desktop_entry_.c_str()));
    if (icon_) {
      GdkPixbuf* icon = icon_.get();
      const int rowstride = gdk_pixbuf_get_rowstride(icon);
      const int height = gdk_pixbuf_get_height(icon);
      const int width = gdk_pixbuf_get_width(icon);
      // The last row is counted without its padding. For example, a 64×32 icon with a rowstride of
      // 256 gives 256×31 + 64×4 = 8192 bytes.
      const gsize length = gsize(rowstride) * gsize(height - 1) + gsize(width) * 4;
      // The hint's fields are width, height, rowstride, has-alpha, 8 bits per sample, 4 channels,
      // and the pixels.
      GVariant* pixels = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, gdk_pixbuf_read_pixels(icon), length, 1);
      g_variant_builder_add(hints, "{sv}", "image-data",
                            g_variant_new("(iiibii@ay)", width, height, rowstride, TRUE, 8, 4, pixels));
    }
  }

  // --- pages' notifications -------------------------------------------------

  sender& sender_of(WebKitWebView* view) {
    // The first notification from a view creates its sender and connects to the view's destroy
    // signal. That handler removes the sender later.
    auto found = senders_.find(view);
    if (found != senders_.end()) return found->second;
    g_signal_connect(view, "destroy", G_CALLBACK(on_view_gone), this);
    return senders_[view];
  }

  // Carries out the slots' steps in the order given: send or replace on the desktop, close a
  // desktop notification, or close a page's notification.
  void run(WebKitWebView* view, const std::vector<notification_step>& steps) {
    for (const auto& step : steps) {
      switch (step.what) {
        case notification_step::kind::send:
          send(view, step.page, step.replaces);
          break;
        case notification_step::kind::close_desktop:
          close_desktop(step.desktop);
          break;
        case notification_step::kind::close_page:
          close_page(view, step.page);
          break;
      }
    }
  }

  void send(WebKitWebView* view, std::uint64_t page, std::uint32_t replaces) {
    auto self = shared_from_this();
    when_connected([self, view, page, replaces](bool connected) {
      // The view may have been destroyed while the bus was connecting, in which case there is
      // nothing to send.
      auto found = self->senders_.find(view);
      if (found == self->senders_.end()) return;
      auto note = found->second.notes.find(page);
      // No service, or the page already closed the notification: the slots are told it was sent as
      // desktop id 0, and they return the steps that follow.
      if (!connected || note == found->second.notes.end()) {
        self->run(view, found->second.slots.sent(page, 0));
        return;
      }
      WebKitNotification* n = note->second.get();
      GVariantBuilder hints;
      g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
      self->add_common_hints(&hints);
      // One action, "default", labelled with open_label_. on_action reacts only to this key.
      const char* actions[] = {"default", self->open_label_.c_str(), nullptr};
      // The title and body are bounded before escaping, so an escape sequence is never cut in
      // half.
      const std::string title = bounded(webkit_notification_get_title(n), title_limit);
      const std::string body = self->body_text(bounded(webkit_notification_get_body(n), body_limit));
      GVariant* parameters =
          g_variant_new("(susss^asa{sv}i)", self->app_name_.c_str(), replaces, self->desktop_entry_.c_str(),
                        title.c_str(), body.c_str(), actions, &hints, -1);
      g_dbus_connection_call(self->connection_.get(), bus_name, object_path, interface_name, "Notify", parameters,
                             G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_sent,
                             new call{self, view, page});
    });
  }

  // Ends a page's Notify. It records which view owns the returned desktop id and tells the slots,
  // which may return further steps.
  static void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<call> sent(static_cast<call*>(data));
    GError* failure = nullptr;
    glib_variant answer(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure));
    glib_error failed(failure);
    auto self = sent->owner.lock();
    if (!self) return;
    // Stays 0 when the call failed, and 0 is what the slots receive as the sign of a notification
    // that was not shown.
    std::uint32_t desktop = 0;
    if (answer)
      g_variant_get(answer.get(), "(u)", &desktop);
    else
      std::fprintf(stderr, "the desktop's notification service did not take a notification: %s\n", failed->message);
    // The view was destroyed while the call was out, so a notification that did reach the desktop
    // is closed again.
    auto found = self->senders_.find(sent->view);
    if (found == self->senders_.end()) {
      // The window went meanwhile: what it sent goes with it.
      if (desktop) self->close_desktop(desktop);
      return;
    }
    if (desktop) self->shown_by_[desktop] = sent->view;
    self->run(sent->view, found->second.slots.sent(sent->page, desktop));
  }

  void close_desktop(std::uint32_t desktop) {
    // The mapping is dropped even without a connection, so a later signal for this id finds
    // nothing.
    shown_by_.erase(desktop);
    if (!connection_) return;
    g_dbus_connection_call(connection_.get(), bus_name, object_path, interface_name, "CloseNotification",
                           g_variant_new("(u)", desktop), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
                           nullptr);
  }

  // The page hears its notification is closed; the slots already let it go.
  void close_page(WebKitWebView* view, std::uint64_t page) {
    // Nothing happens when the view or the notification is already gone.
    auto found = senders_.find(view);
    if (found == senders_.end()) return;
    auto note = found->second.notes.find(page);
    if (note == found->second.notes.end()) return;
    // Moved out before erasing, so the notification stays alive while it is closed.
    gobject_ptr<WebKitNotification> held = std::move(note->second);
    found->second.notes.erase(note);
    // Disconnected first, so the closed signal raised by webkit_notification_close does not come
    // back through on_page_closed.
    g_signal_handlers_disconnect_by_data(held.get(), this);
    webkit_notification_close(held.get());
  }

  // The page closed its own notification. The slots get page_closed and return the desktop steps
  // to run.
  static void on_page_closed(WebKitNotification* notification, gpointer data) {
    auto* self = static_cast<dbus_notifications*>(data);
    const std::uint64_t id = webkit_notification_get_id(notification);
    for (auto& [view, sender] : self->senders_) {
      auto note = sender.notes.find(id);
      // Both the id and the object must match, so a different notification under the same id in
      // another view is left alone.
      if (note == sender.notes.end() || note->second.get() != notification) continue;
      WebKitWebView* owner = view;
      gobject_ptr<WebKitNotification> held = std::move(note->second);
      sender.notes.erase(note);
      g_signal_handlers_disconnect_by_data(notification, self);
      self->run(owner, sender.slots.page_closed(id));
      return;
    }
  }

  // Destroy handler for a view: closes every desktop notification it sent, detaches from its
  // notifications, and drops its sender.
  static void on_view_gone(GtkWidget* widget, gpointer data) {
    auto* self = static_cast<dbus_notifications*>(data);
    auto* view = WEBKIT_WEB_VIEW(widget);
    auto found = self->senders_.find(view);
    if (found == self->senders_.end()) return;
    g_signal_handlers_disconnect_by_data(view, self);
    // A notification whose window is gone could only mislead: it goes too.
    for (std::uint32_t desktop : found->second.slots.desktop_ids()) self->close_desktop(desktop);
    // The notification objects may outlive the view, so their closed handlers must not reach this
    // object afterwards.
    for (auto& [id, note] : found->second.notes) g_signal_handlers_disconnect_by_data(note.get(), self);
    self->senders_.erase(found);
  }

  // --- what the desktop says --------------------------------------------------

  static void on_token(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                       gpointer data) {
    // Stores the activation token the desktop sends for a desktop id. on_action uses it when the
    // click on that id arrives.
    auto* self = static_cast<dbus_notifications*>(data);
    // Signals with an unexpected shape are ignored.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
    guint32 desktop = 0;
    const gchar* token = nullptr;
    g_variant_get(parameters, "(u&s)", &desktop, &token);
    self->tokens_[desktop] = token ? token : "";
  }

  static void on_action(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                        gpointer data) {
    auto* self = static_cast<dbus_notifications*>(data);
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
    guint32 desktop = 0;
    const gchar* action = nullptr;
    g_variant_get(parameters, "(u&s)", &desktop, &action);
    // The token is taken out for any action, even one that is not "default", so none stays behind.
    std::string token;
    if (auto t = self->tokens_.find(desktop); t != self->tokens_.end()) {
      token = std::move(t->second);
      self->tokens_.erase(t);
    }
    // Only the default action, that is a click on the notification itself, raises the window and
    // reaches the page.
    if (g_strcmp0(action, "default") != 0) return;
    auto shown = self->shown_by_.find(desktop);
    if (shown == self->shown_by_.end()) return;
    WebKitWebView* view = shown->second;
    auto found = self->senders_.find(view);
    if (found == self->senders_.end()) return;
    // The slots map the desktop id back to the page's notification id. A desktop notification that
    // the slots no longer hold does nothing.
    auto page = found->second.slots.page_of(desktop);
    if (!page) return;
    auto note = found->second.notes.find(*page);
    if (note == found->second.notes.end()) return;
    // A view that is not inside a window still gets its page's click handler, only without raising
    // anything.
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (GTK_IS_WINDOW(top)) {
      // The desktop's token lets the window take the focus it hands over.
      if (!token.empty()) gtk_window_set_startup_id(GTK_WINDOW(top), token.c_str());
      gtk_window_present(GTK_WINDOW(top));
    }
    // The extra reference keeps the notification alive while the page's click handlers run, even
    // if they close it.
    gobject_ptr<WebKitNotification> held = note->second;
    webkit_notification_clicked(held.get());
  }

  static void on_closed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                        gpointer data) {
    // The desktop closed a notification, whether dismissed, expired or closed by us. If the slots
    // tie it to a page, the page's notification is closed too.
    auto* self = static_cast<dbus_notifications*>(data);
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) return;
    guint32 desktop = 0, reason = 0;
    g_variant_get(parameters, "(uu)", &desktop, &reason);
    // A token that no click used is dropped with the notification.
    self->tokens_.erase(desktop);
    auto shown = self->shown_by_.find(desktop);
    if (shown == self->shown_by_.end()) return;
    WebKitWebView* view = shown->second;
    self->shown_by_.erase(shown);
    auto found = self->senders_.find(view);
    if (found == self->senders_.end()) return;
    // The slots return the page id only when the page should hear of the close. A replaced or
    // released slot gives nothing.
    if (auto page = found->second.slots.desktop_closed(desktop)) self->close_page(view, *page);
  }

  // Set by the first identify; later calls return early.
  bool identified_ = false;
  std::string app_name_;
  std::string desktop_entry_;
  // The default-action label used until identify supplies another.
  std::string open_label_ = "Open";
  gobject_ptr<GdkPixbuf> icon_;
  bus_state state_ = bus_state::idle;
  // Work queued while the bus is idle or connecting. settle empties it.
  std::vector<std::function<void(bool)>> waiting_;
  gobject_ptr<GDBusConnection> connection_;
  std::vector<guint> subscriptions_;
  // True when the service reported body-markup, so bodies are escaped.
  bool markup_ = false;
  // Keyed by view pointer; each entry is removed by that view's destroy handler.
  std::map<WebKitWebView*, sender> senders_;
  // Desktop id to the view that sent it. Filled by on_sent, and emptied by close_desktop and
  // on_closed.
  std::map<std::uint32_t, WebKitWebView*> shown_by_;
  // Activation tokens by desktop id, waiting for the action that uses them.
  std::map<std::uint32_t, std::string> tokens_;
};

}  // namespace

// Created through make_shared because the object calls shared_from_this when it queues work.
std::shared_ptr<desktop_notifications> make_desktop_notifications() { return std::make_shared<dbus_notifications>(); }

}  // namespace zs::gtk
