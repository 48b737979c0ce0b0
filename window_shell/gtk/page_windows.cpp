#include "window_shell/gtk/page_windows.hpp"

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "window_shell/core/app/window_record.hpp"
#include "window_shell/core/page_windows/popup_window.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"
#include "window_shell/gtk/gtk_window.hpp"

namespace zs::gtk {
namespace {

// Where a popup without a position of its own goes, from its opener's corner.
constexpr int cascade_step = 40;
constexpr const char* console_world = "shell-console";

struct watcher {
  backend_host* host;
  std::function<WebKitWebView*(native_window&)> window_of;
};

GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
  auto* watching = static_cast<watcher*>(data);
  auto* record = record_of(view);
  if (!record) return nullptr;
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  native_window* made = watching->host->page_window_requested(*record, page_window_request{uri ? uri : ""});
  if (!made) return nullptr;
  WebKitWebView* popup = watching->window_of(*made);
  return popup ? GTK_WIDGET(popup) : nullptr;
}

// How long a popup's view waits, once its window is shown, for its page to
// start loading (a popup its opener writes into never does).
constexpr guint view_wait_ms = 300;

struct popup_state {
  GtkWindow* window;
  WebKitWebView* view;
  std::function<void()> closed_by_page;
  int fallback_x = 0, fallback_y = 0;
  guint view_timer = 0;
  ~popup_state() {
    if (view_timer) g_source_remove(view_timer);
  }
};

// The popup's view goes into sight when its page starts to load, not with its
// window: a view drawn while WebKit starts its first page (a popup's page runs
// in its opener's web process) holds the page's first frame back by half a
// second.
void show_view(popup_state* popup) {
  if (popup->view_timer) g_source_remove(std::exchange(popup->view_timer, 0));
  gtk_widget_show(GTK_WIDGET(popup->view));
}

void on_view_load(WebKitWebView*, WebKitLoadEvent, gpointer data) { show_view(static_cast<popup_state*>(data)); }

double given(int side) { return side > 0 ? double(side) : std::numeric_limits<double>::quiet_NaN(); }

void on_ready(WebKitWebView* view, gpointer data) {
  auto* popup = static_cast<popup_state*>(data);
  GdkRectangle asked{};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &asked);
  const zs::window_settings defaults;
  const auto frame =
      fit_popup_frame({double(asked.x), double(asked.y), given(asked.width), given(asked.height)},
                      {double(popup->fallback_x), double(popup->fallback_y), defaults.width, defaults.height});
  gtk_window_resize(popup->window, int(std::lround(frame.width)), int(std::lround(frame.height)));
  gtk_window_move(popup->window, int(std::lround(frame.x)), int(std::lround(frame.y)));
  gtk_widget_show(GTK_WIDGET(popup->window));
  gtk_window_present(popup->window);
  gtk_widget_grab_focus(GTK_WIDGET(view));
  if (!gtk_widget_get_visible(GTK_WIDGET(view)) && !popup->view_timer)
    popup->view_timer = g_timeout_add(
        view_wait_ms,
        [](gpointer data) -> gboolean {
          auto* waiting = static_cast<popup_state*>(data);
          waiting->view_timer = 0;
          show_view(waiting);
          return G_SOURCE_REMOVE;
        },
        popup);
}

void on_close(WebKitWebView*, gpointer data) { static_cast<popup_state*>(data)->closed_by_page(); }

void on_title(WebKitWebView* view, GParamSpec*, gpointer data) {
  auto* popup = static_cast<popup_state*>(data);
  const char* title = webkit_web_view_get_title(view);
  const char* uri = webkit_web_view_get_uri(view);
  gtk_window_set_title(popup->window, popup_title(title ? title : "", uri ? uri : "").c_str());
}

}  // namespace

void watch_new_windows(WebKitWebView* view, backend_host& host,
                       std::function<WebKitWebView*(native_window&)> window_of) {
  g_signal_connect_data(
      view, "create", G_CALLBACK(on_create), new watcher{&host, std::move(window_of)},
      [](gpointer data, GClosure*) { delete static_cast<watcher*>(data); }, GConnectFlags(0));
}

WebKitWebView* new_related_view(WebKitWebView* opener) {
  // A related view given no settings gets the engine's defaults, not its
  // opener's: the drawing policy, user agent and developer tools of its
  // window would not hold in it.
  return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "settings",
                                      webkit_web_view_get_settings(opener), nullptr));
}

void run_popup(GtkWindow* window, WebKitWebView* view, GtkWindow* opener, std::function<void()> closed_by_page) {
  auto* popup = new popup_state{window, view, std::move(closed_by_page)};
  if (opener) {
    gtk_window_get_position(opener, &popup->fallback_x, &popup->fallback_y);
    popup->fallback_x += cascade_step;
    popup->fallback_y += cascade_step;
  }
  // WebKit fills what the page's features leave out from the window as it
  // stands now.
  const zs::window_settings defaults;
  gtk_window_set_default_size(window, int(defaults.width), int(defaults.height));
  gtk_window_move(window, popup->fallback_x, popup->fallback_y);
  // Let go with the web view, after its handlers.
  g_object_set_data_full(G_OBJECT(view), "zs-popup", popup,
                         [](gpointer data) { delete static_cast<popup_state*>(data); });
  g_signal_connect(view, "ready-to-show", G_CALLBACK(on_ready), popup);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_view_load), popup);
  g_signal_connect(view, "close", G_CALLBACK(on_close), popup);
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), popup);
}

void write_console_line(WebKitWebView* view, const std::string& line) {
  const std::string text = nlohmann::json(line).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const std::string script = "console.warn(" + text + ")";
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, console_world, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace zs::gtk
