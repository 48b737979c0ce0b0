#include "window_shell/gtk/gtk_window.hpp"

#include <gtk/gtk.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "window_shell/core/app/window_record.hpp"
#include "window_shell/core/bridge/page_channel.hpp"
#include "window_shell/core/window_geometry/placement.hpp"
#include "window_shell/core/window_geometry/window_functions.hpp"
#include "window_shell/core/window_geometry/zoom_keys.hpp"
#include "window_shell/core/window_settings/window_limits.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"
#include "window_shell/gtk/cookie_policy.hpp"
#include "window_shell/gtk/file_drop.hpp"
#include "window_shell/gtk/glib_ownership.hpp"
#include "window_shell/gtk/load_failure.hpp"
#include "window_shell/gtk/page_channels.hpp"
#include "window_shell/gtk/page_printing.hpp"
#include "window_shell/gtk/page_services.hpp"
#include "window_shell/gtk/page_windows.hpp"
#include "window_shell/gtk/rendering_path.hpp"
#include "window_shell/gtk/web_process_recovery.hpp"
#include "window_shell/gtk/window_commands.hpp"

namespace zs::gtk {
namespace {

constexpr const char* record_key = "zs-window-record";

// What every window's web view starts from; a window's own settings are
// applied on top (create_web_view).
gobject_ptr<WebKitSettings> base_web_settings() {
  gobject_ptr<WebKitSettings> web_settings(webkit_settings_new());
  // Without a GPU the GL path is a software rasteriser: drawing on the
  // processor directly is faster and smaller.
  if (software_rendering_only())
    webkit_settings_set_hardware_acceleration_policy(web_settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // WebKit's own rule, as a browser's: a script opens a window only from a user's gesture.
  webkit_settings_set_javascript_can_open_windows_automatically(web_settings.get(), FALSE);
  return web_settings;
}

using user_script = glib_owned<WebKitUserScript, webkit_user_script_unref>;

zs::screen_rectangle rectangle_of(const GdkRectangle& r) { return {r.x, r.y, r.width, r.height}; }

GdkRGBA to_gdk(const zs::rgba_color& c) {
  return GdkRGBA{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
}

// A page's reply waiting for its answer's text. The WebKit objects belong to
// the loop thread, so they are let go there whichever thread drops the last
// copy.
//
// Calls come as JSON text and the reply goes back the same way: a text
// crosses between the web process and this one far more cheaply than an
// object, which WebKit takes apart and rebuilds member by member.
class pending_reply {
 public:
  pending_reply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~pending_reply() {
    struct held {
      WebKitScriptMessageReply* reply;
      JSCContext* context;
    };
    auto* h = new held{reply_, context_};
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* h = static_cast<held*>(data);
          webkit_script_message_reply_unref(h->reply);
          g_object_unref(h->context);
          return G_SOURCE_REMOVE;
        },
        h, [](gpointer data) { delete static_cast<held*>(data); });
  }
  // Loop thread.
  void send(const std::string& text) {
    gobject_ptr<JSCValue> value(jsc_value_new_string(context_, text.c_str()));
    webkit_script_message_reply_return_value(reply_, value.get());
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

class gtk_native_window final : public gtk_window_commands, public page_channel_member {
 public:
  gtk_native_window(backend_host& host, backend& owner, const shell_names& names, window_record& record,
                    const window_spec& spec)
      : host_(host), owner_(owner), names_(names), record_(record), channel_(host, record, spec.page_call_key) {}

  ~gtk_native_window() override {
    if (window_ && !destroyed_) {
      tearing_down_ = true;
      gtk_widget_destroy(window_);
    }
  }

  // The order of work: the web view, the window around it, the signals of
  // both, then the window's place and the first page (a popup's page WebKit
  // loads itself).
  result<std::unique_ptr<native_window>> build(const window_spec& spec, WebKitWebContext* context,
                                               gobject_ptr<WebKitWebView> ready,
                                               std::unique_ptr<gtk_native_window> self) {
    settings_ = *spec.settings;
    auto* opener = static_cast<gtk_native_window*>(spec.related);
    create_web_view(spec, context, opener, std::move(ready));
    apply_web_view_settings();
    create_window();
    apply_window_settings(spec);
    connect_signals();
    place_and_show(spec, opener);
    return std::unique_ptr<native_window>(std::move(self));
  }

  void restore() override {
    if (destroyed_) return;
    recovery_->revive();
    restore_pending_ = true;
    gtk_window_deiconify(GTK_WINDOW(window_));
  }

  void focus() override {
    if (destroyed_) return;
    // Brought back by a request: a page that gave way to the error page gets
    // another try, whatever state the window is in.
    recovery_->revive();
    if (!gtk_widget_get_visible(window_)) return;
    if (iconified_ && !restore_pending_) return;
    if (gtk_window_is_active(GTK_WINDOW(window_)) && !iconified_) return;
    gtk_window_present(GTK_WINDOW(window_));
  }

  void destroy() override {
    if (destroyed_ || !window_) return;
    gtk_widget_destroy(window_);
  }

  void evaluate_script(const std::string& script) override {
    if (destroyed_) return;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  void write_console(const std::string& line) override {
    if (!destroyed_) write_console_line(view_, line);
  }

  WebKitWebView* web_view() const { return view_; }

 private:
  // The page transport's message handler, and the script world of the shell's
  // own top-frame script: the handler exists there alone, so neither the
  // page's scripts nor any frame can post.
  const char* handler_name() const { return names_.message_handler.c_str(); }
  const char* shell_world() const { return names_.script_world.c_str(); }

  // The user content (the page scripts and the shell's channel), the web
  // view's own settings, the view and the page services WebKitGTK lacks.
  void create_web_view(const window_spec& spec, WebKitWebContext* context, gtk_native_window* opener,
                       gobject_ptr<WebKitWebView> ready) {
    const auto& s = settings_;
    gobject_ptr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    for (const auto& source : spec.startup_scripts) {
      user_script script(webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
      webkit_user_content_manager_add_script(content.get(), script.get());
    }
    for (const auto& source : spec.shell_world_scripts) {
      user_script script(webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, shell_world(),
                                                          nullptr, nullptr));
      webkit_user_content_manager_add_script(content.get(), script.get());
    }
    // A popup's web view takes its opener's user content, whatever it is
    // given: it joins its opener's channels.
    channels_ = opener ? opener->channels_ : page_channels::open(content.get(), handler_name(), shell_world());
    printing_ = std::make_unique<page_printing>(content.get(), record_.label, handler_name() + std::string("_print"));

    auto web_settings = base_web_settings();
    if (s.user_agent) webkit_settings_set_user_agent(web_settings.get(), s.user_agent->c_str());
    if (s.devtools) webkit_settings_set_enable_developer_extras(web_settings.get(), *s.devtools);

    // A view related to the ready one starts in its web process, which has
    // shown no page; the ready view itself goes when this returns. The new
    // view is the window's own, made as any other, with its own user content
    // and settings.
    auto* view_object =
        opener  ? G_OBJECT(new_related_view(opener->view_))
        : ready ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", ready.get(), "user-content-manager", content.get(),
                               "settings", web_settings.get(), nullptr)
                : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content.get(),
                               "settings", web_settings.get(), "is-ephemeral", gboolean(s.incognito), nullptr);
    view_ = WEBKIT_WEB_VIEW(view_object);
    g_object_set_data(G_OBJECT(view_), record_key, &record_);
    attach_page_services(view_);
    channels_->join(view_, *this);
    recovery_ = std::make_unique<web_process_recovery>(view_, record_.label);
    printing_->attach(view_);
    printing_->route_page_prints([this] { print_page_in_front(); });
    drop_ = std::make_unique<file_drop>(view_);
    failures_ = std::make_unique<load_failure_pages>(view_);
  }

  // The cookie jar and proxy of a private window, and the view's background.
  void apply_web_view_settings() {
    const auto& s = settings_;
    // A private window's view has a cookie jar of its own.
    if (s.incognito)
      apply_cookie_policy(
          webkit_website_data_manager_get_cookie_manager(webkit_web_view_get_website_data_manager(view_)));
    if (s.incognito && s.proxy_url) {
      WebKitNetworkProxySettings* proxy = webkit_network_proxy_settings_new(s.proxy_url->c_str(), nullptr);
      webkit_website_data_manager_set_network_proxy_settings(webkit_web_view_get_website_data_manager(view_),
                                                             WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
      webkit_network_proxy_settings_free(proxy);
    }
    if (s.transparent) {
      GdkRGBA clear{0, 0, 0, 0};
      webkit_web_view_set_background_color(view_, &clear);
    } else if (s.background_color) {
      auto color = to_gdk(*s.background_color);
      webkit_web_view_set_background_color(view_, &color);
    }
  }

  void create_window() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (settings_.window_classname) {
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      gtk_window_set_wmclass(GTK_WINDOW(window_), settings_.window_classname->c_str(),
                             settings_.window_classname->c_str());
      G_GNUC_END_IGNORE_DEPRECATIONS
    }
  }

  // Title, size and its limits, what the window manager offers, the look, the
  // owner and the icon; then the web view goes in.
  void apply_window_settings(const window_spec& spec) {
    const auto& s = settings_;
    auto* window = GTK_WINDOW(window_);
    gtk_window_set_title(window, s.title.c_str());
    const auto size = zs::inner_size_of(s);
    gtk_window_set_default_size(window, size.width, size.height);
    if (!s.resizable) {
      // A window that may not be resized takes its content's requested size.
      gtk_widget_set_size_request(GTK_WIDGET(view_), size.width, size.height);
    }
    gtk_window_set_resizable(window, s.resizable);
    apply_size_limits(s);
    gtk_window_set_deletable(window, s.closable);
    gtk_window_set_decorated(window, s.decorations);
    gtk_window_set_keep_above(window, s.always_on_top);
    gtk_window_set_keep_below(window, s.always_on_bottom && !s.always_on_top);
    gtk_window_set_skip_taskbar_hint(window, s.skip_taskbar);
    gtk_window_set_skip_pager_hint(window, s.skip_taskbar);
    if (s.visible_on_all_workspaces) gtk_window_stick(window);
    gtk_window_set_focus_on_map(window, s.focus);
    gtk_window_set_accept_focus(window, TRUE);
    apply_window_look(s);
    if (spec.parent) {
      auto* parent = static_cast<gtk_native_window*>(spec.parent);
      gtk_window_set_transient_for(window, GTK_WINDOW(parent->window_));
    }
    if (spec.icon.rgba && spec.icon.width && spec.icon.height) {
      // The pixels are static data of the program: used in place.
      gobject_ptr<GdkPixbuf> icon(gdk_pixbuf_new_from_data(spec.icon.rgba, GDK_COLORSPACE_RGB, TRUE, 8,
                                                           int(spec.icon.width), int(spec.icon.height),
                                                           int(spec.icon.width) * 4, nullptr, nullptr));
      gtk_window_set_icon(window, icon.get());
    }
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    if (!s.drag_drop_enabled) gtk_drag_dest_unset(GTK_WIDGET(view_));
  }

  // Transparency or the background colour, and the theme.
  void apply_window_look(const zs::window_settings& s) {
    if (s.transparent) {
      if (auto* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window_)))
        gtk_widget_set_visual(window_, visual);
      gtk_widget_set_app_paintable(window_, TRUE);
    } else if (s.background_color) {
      gobject_ptr<GtkCssProvider> css(gtk_css_provider_new());
      const auto& c = *s.background_color;
      const std::string rule = "window { background-color: rgba(" + std::to_string(c.red) + "," +
                               std::to_string(c.green) + "," + std::to_string(c.blue) + "," +
                               std::to_string(c.alpha / 255.0) + "); }";
      gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr);
      gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(css.get()),
                                     GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    if (s.theme) {
      // GTK 3 chooses light or dark per screen, not per window.
      g_object_set(gtk_settings_get_for_screen(gtk_widget_get_screen(window_)), "gtk-application-prefer-dark-theme",
                   gboolean(*s.theme == zs::window_theme::dark), nullptr);
    }
  }

  void connect_signals() {
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_ended), this);
    watch_new_windows(view_, host_, [](native_window& made) { return static_cast<gtk_native_window&>(made).view_; });
    g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
    g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus_in), this);
    g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus_out), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(on_state), this);
    g_signal_connect(window_, "realize", G_CALLBACK(on_realize), this);
    g_signal_connect(window_, "map-event", G_CALLBACK(on_map), this);
    if (settings_.zoom_hotkeys_enabled) g_signal_connect(window_, "key-press-event", G_CALLBACK(on_key), this);
  }

  // Until the window is mapped its frame is unknown: it is placed by its
  // inner size now and again by its outer size when it is mapped (on_map).
  void place_and_show(const window_spec& spec, gtk_native_window* opener) {
    const auto& s = settings_;
    auto* window = GTK_WINDOW(window_);
    place(zs::inner_size_of(s));
    if (s.maximized) gtk_window_maximize(window);
    if (s.fullscreen) gtk_window_fullscreen(window);

    if (opener) {
      // WebKit loads the popup's page itself and says when to show it; the
      // view is shown by run_popup.
      run_popup(window, view_, GTK_WINDOW(opener->window_),
                [&host = host_, &owner = owner_, record = std::weak_ptr<window_record>(record_.shared_from_this())] {
                  owner.post([&host, record] {
                    if (auto closing = record.lock(); closing && closing->native) host.native_close_requested(*closing);
                  });
                });
      return;
    }
    gtk_widget_show(GTK_WIDGET(view_));
    webkit_web_view_load_uri(view_, spec.first_address.c_str());
    if (s.visible) {
      gtk_widget_show(window_);
      if (s.focus) {
        gtk_window_present(window);
        gtk_widget_grab_focus(GTK_WIDGET(view_));
      }
    }
  }

  void apply_size_limits(const zs::window_settings& s) {
    GdkGeometry geometry{};
    int hints = 0;
    if (s.min_width || s.min_height) {
      geometry.min_width = s.min_width ? int(std::lround(*s.min_width)) : 0;
      geometry.min_height = s.min_height ? int(std::lround(*s.min_height)) : 0;
      hints |= GDK_HINT_MIN_SIZE;
    }
    if (s.max_width || s.max_height) {
      geometry.max_width = s.max_width ? int(std::lround(*s.max_width)) : G_MAXSHORT;
      geometry.max_height = s.max_height ? int(std::lround(*s.max_height)) : G_MAXSHORT;
      hints |= GDK_HINT_MAX_SIZE;
    }
    if (hints) gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &geometry, GdkWindowHints(hints));
  }

  // Where the settings put a window of this outer size, from the monitors
  // as GDK has them now.
  void place(zs::screen_size outer) {
    auto* display = gtk_widget_get_display(window_);
    auto* primary = gdk_display_get_primary_monitor(display);
    std::vector<zs::monitor_area> monitors;
    std::optional<std::size_t> primary_index;
    for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
      auto* monitor = gdk_display_get_monitor(display, i);
      if (monitor == primary) primary_index = monitors.size();
      GdkRectangle geometry, work_area;
      gdk_monitor_get_geometry(monitor, &geometry);
      gdk_monitor_get_workarea(monitor, &work_area);
      monitors.push_back({rectangle_of(geometry), rectangle_of(work_area), gdk_monitor_get_scale_factor(monitor)});
    }
    if (auto at = zs::window_place(settings_, monitors, primary_index, outer))
      gtk_window_move(GTK_WINDOW(window_), at->x, at->y);
  }

  static void on_realize(GtkWidget* widget, gpointer data) {
    auto* self = static_cast<gtk_native_window*>(data);
    const auto offered = zs::window_functions_of(self->settings_);
    int functions = 0;
    if (offered.move) functions |= GDK_FUNC_MOVE;
    if (offered.resize) functions |= GDK_FUNC_RESIZE;
    if (offered.minimize) functions |= GDK_FUNC_MINIMIZE;
    if (offered.maximize) functions |= GDK_FUNC_MAXIMIZE;
    if (offered.close) functions |= GDK_FUNC_CLOSE;
    gdk_window_set_functions(gtk_widget_get_window(widget), GdkWMFunction(functions));
  }

  static gboolean on_map(GtkWidget* widget, GdkEvent*, gpointer data) {
    auto* self = static_cast<gtk_native_window*>(data);
    if (self->mapped_once_) return FALSE;
    self->mapped_once_ = true;
    if (!self->settings_.center || self->settings_.maximized || self->settings_.fullscreen) return FALSE;
    // Now the frame is known: centre by the outer size.
    GdkRectangle frame;
    gdk_window_get_frame_extents(gtk_widget_get_window(widget), &frame);
    int inner_w = 0, inner_h = 0;
    gtk_window_get_size(GTK_WINDOW(widget), &inner_w, &inner_h);
    if (frame.width > inner_w || frame.height > inner_h) self->place({frame.width, frame.height});
    return FALSE;
  }

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<gtk_native_window*>(data);
    // The application decides; it destroys the window when nobody vetoed.
    self->host_.native_close_requested(self->record_);
    return TRUE;
  }

  static void on_destroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<gtk_native_window*>(data);
    if (self->destroyed_) return;
    self->destroyed_ = true;
    if (self->view_) g_object_set_data(G_OBJECT(self->view_), record_key, nullptr);
    if (self->channels_) self->channels_->leave(self->view_);
    self->channel_.end();
    if (self->tearing_down_) return;
    self->host_.native_destroyed(self->record_);
  }

  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<gtk_native_window*>(data);
    self->host_.native_event(self->record_, window_focused{true});
    return FALSE;
  }
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<gtk_native_window*>(data);
    self->host_.native_event(self->record_, window_focused{false});
    return FALSE;
  }

  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
    auto* self = static_cast<gtk_native_window*>(data);
    if (event->width != self->last_width_ || event->height != self->last_height_) {
      self->last_width_ = event->width;
      self->last_height_ = event->height;
      self->host_.native_event(self->record_, window_resized{event->width, event->height});
    }
    if (event->x != self->last_x_ || event->y != self->last_y_) {
      self->last_x_ = event->x;
      self->last_y_ = event->y;
      self->host_.native_event(self->record_, window_moved{event->x, event->y});
    }
    return FALSE;
  }

  static gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    auto* self = static_cast<gtk_native_window*>(data);
    self->iconified_ = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    if (!self->iconified_) self->restore_pending_ = false;
    return FALSE;
  }

  static gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<gtk_native_window*>(data);
    if (!(event->state & GDK_CONTROL_MASK)) return FALSE;
    zs::zoom_step step;
    switch (event->keyval) {
      case GDK_KEY_plus:
      case GDK_KEY_equal:
      case GDK_KEY_KP_Add:
        step = zs::zoom_step::larger;
        break;
      case GDK_KEY_minus:
      case GDK_KEY_KP_Subtract:
        step = zs::zoom_step::smaller;
        break;
      case GDK_KEY_0:
      case GDK_KEY_KP_0:
        step = zs::zoom_step::actual_size;
        break;
      default:
        return FALSE;
    }
    const double zoom = zs::zoom_after(webkit_web_view_get_zoom_level(self->view_), step);
    webkit_web_view_set_zoom_level(self->view_, zoom);
    return TRUE;
  }

  GtkWindow* live_window() const override { return destroyed_ || !window_ ? nullptr : GTK_WINDOW(window_); }
  WebKitWebView* live_view() const override { return live_window() ? view_ : nullptr; }
  const zs::window_settings& built_settings() const override { return settings_; }

  std::string current_address() const override {
    const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
    return uri ? uri : "";
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    // A new document in the top frame: its shell script opens the channel
    // with a token of its own, and the last page's token is worth nothing.
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto* self = static_cast<gtk_native_window*>(data);
    self->channel_.page_changed();
    // The shell's own error page never reaches the host.
    if (committed_shell_page(view)) self->channel_.shell_page_shown();
    if (!self->destroyed_) self->host_.native_page_changed(self->record_);
  }

  // The page died with its process; what comes next is another load.
  static void on_web_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    auto* self = static_cast<gtk_native_window*>(data);
    if (!self->destroyed_) self->host_.native_page_changed(self->record_);
  }

  page_channel& channel() override { return channel_; }

  // A page's window.print() from this window or from a popup of it (they share
  // the handler, and the message does not say which page sent it): the page
  // the user is in prints, as it is the one that asked, as a rule.
  void print_page_in_front() {
    for (WebKitWebView* view : channels_->views()) {
      auto* record = record_of(view);
      auto* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
      if (record && record->native && GTK_IS_WINDOW(toplevel) && gtk_window_is_active(GTK_WINDOW(toplevel)))
        return static_cast<gtk_native_window*>(record->native.get())->printing_->print();
    }
    printing_->print();
  }

  // Only the shell's script in its own world posts here, as text: this run's
  // key, the page load's token, then the call's JSON text. The channel judges
  // it; this only moves the texts between WebKit and the channel.
  void page_message(JSCValue* value, WebKitScriptMessageReply* reply) override {
    if (destroyed_) return;
    if (!jsc_value_is_string(value)) return channel_.refuse_other("the message is not the transport's text");
    glib_string text(jsc_value_to_string(value));
    auto* context = jsc_value_get_context(value);
    auto waiting = std::make_shared<pending_reply>(reply, context);
    auto answered = [&owner = owner_, waiting](std::string answer) {
      auto send = [waiting, answer = std::move(answer)] { waiting->send(answer); };
      if (owner.on_loop_thread())
        send();
      else
        owner.post(std::move(send));
    };
    const auto outcome =
        channel_.receive(text ? std::string_view(text.get()) : std::string_view(), std::move(answered));
    if (outcome == page_channel::outcome::opened) {
      gobject_ptr<JSCValue> none(jsc_value_new_null(context));
      webkit_script_message_reply_return_value(reply, none.get());
    }
    // A dropped message is never answered: its reply goes when WebKit lets it go.
  }

  backend_host& host_;
  backend& owner_;
  const shell_names names_;
  window_record& record_;
  zs::window_settings settings_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::shared_ptr<page_channels> channels_;
  std::unique_ptr<web_process_recovery> recovery_;
  std::unique_ptr<page_printing> printing_;
  std::unique_ptr<file_drop> drop_;
  std::unique_ptr<load_failure_pages> failures_;
  bool destroyed_ = false;
  bool tearing_down_ = false;
  bool mapped_once_ = false;
  bool iconified_ = false;
  bool restore_pending_ = false;
  page_channel channel_;
  int last_width_ = -1, last_height_ = -1, last_x_ = G_MININT, last_y_ = G_MININT;
};

}  // namespace

result<std::unique_ptr<native_window>> create_gtk_window(backend_host& host, backend& owner, const shell_names& names,
                                                         window_record& record, const window_spec& spec,
                                                         WebKitWebContext* context, gobject_ptr<WebKitWebView> ready) {
  auto window = std::make_unique<gtk_native_window>(host, owner, names, record, spec);
  auto* raw = window.get();
  return raw->build(spec, context, std::move(ready), std::move(window));
}

gobject_ptr<WebKitWebView> make_ready_web_view(WebKitWebContext* context) {
  gobject_ptr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  auto web_settings = base_web_settings();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content.get(), "settings", web_settings.get(), nullptr));
  // No window holds it yet: the floating reference becomes ours.
  gobject_ptr<WebKitWebView> made(WEBKIT_WEB_VIEW(g_object_ref_sink(view)));
  // A view starts its process for its first request. The empty page of no
  // origin starts it and leaves the process as fresh as a new one: WebKit
  // gives the next page of a view related to this one the same process. (A
  // script run in the view's first, empty document starts it too, but left
  // the process unable to hand dropped files to a file input later.)
  webkit_web_view_load_uri(view, "about:blank");
  return made;
}

WebKitWebView* web_view_of(native_window& window) { return static_cast<gtk_native_window&>(window).web_view(); }

window_record* record_of(WebKitWebView* view) {
  return static_cast<window_record*>(g_object_get_data(G_OBJECT(view), record_key));
}

std::vector<std::string> gtk_unapplied_settings(const zs::window_settings& s) {
  std::vector<std::string> names;
  if (s.content_protected) names.push_back("content_protected");
  if (!s.shadow) names.push_back("shadow");
  if (s.window_effects) names.push_back("window_effects");
  if (s.title_bar_style != zs::title_bar_style::visible) names.push_back("title_bar_style");
  if (s.hidden_title) names.push_back("hidden_title");
  if (s.tabbing_identifier) names.push_back("tabbing_identifier");
  if (s.accept_first_mouse) names.push_back("accept_first_mouse");
  if (s.additional_browser_args) names.push_back("additional_browser_args");
  if (s.browser_extensions_enabled) names.push_back("browser_extensions_enabled");
  if (s.use_https_scheme) names.push_back("use_https_scheme");
  if (s.background_throttling) names.push_back("background_throttling");
  return names;
}

}  // namespace zs::gtk
