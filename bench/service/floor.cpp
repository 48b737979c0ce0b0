// The floor for the service's pages: plain WebKitGTK, no window shell, one
// web context, every window a plain web view. It reads the same variables as
// a test build of the launcher (ZOLVI_TEST_PROXY, ZOLVI_TEST_CA_FILE,
// ZOLVI_TEST_CA_HOSTS), so both reach the stand-in service the same way, and
// opens a window for each line "open WIDTH HEIGHT URL" on its standard input;
// it runs until it is ended from outside.
//
// For the second window of a log-in, "local WIDTH HEIGHT" opens a window on a
// small page of its own (no request leaves the program), and "arm URL" makes
// the next click into any of its windows open a window of that window's size
// on URL and then close the window clicked: the log-in button's road with
// nothing of a page or a bridge in it. The engine's settings can be
// changed from the environment (startup/engine_settings.hpp).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine_settings.hpp"

namespace {

WebKitWebContext* context = nullptr;
WebKitSettings* view_settings = nullptr;

void trust_stand_in(WebKitWebContext* web_context) {
  const char* file = std::getenv("ZOLVI_TEST_CA_FILE");
  if (file && *file) {
    GError* failure = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_file(file, &failure);
    if (!certificate) {
      std::fprintf(stderr, "certificate %s not loaded: %s\n", file, failure->message);
      std::exit(2);
    }
    const char* hosts = std::getenv("ZOLVI_TEST_CA_HOSTS");
    std::stringstream list(hosts ? hosts : "");
    for (std::string host; std::getline(list, host, ',');)
      if (!host.empty()) webkit_web_context_allow_tls_certificate_for_host(web_context, certificate, host.c_str());
    g_object_unref(certificate);
  }
  if (const char* proxy = std::getenv("ZOLVI_TEST_PROXY"); proxy && *proxy) {
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy, nullptr);
    webkit_website_data_manager_set_network_proxy_settings(webkit_web_context_get_website_data_manager(web_context),
                                                           WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
  }
}

std::string armed_url;  // opened by the next click, then forgotten

// A page with content across the middle of the window, as a welcome page has.
constexpr const char* local_page =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>floor</title></head>"
    "<body style=\"margin:0;background:#0b1a33;color:#0ff;font:24px sans-serif\">"
    "<div style=\"height:100vh;display:flex;align-items:center;justify-content:center;"
    "background:linear-gradient(90deg,#0b1a33,#1f4f8f)\"><p>floor: the first window</p></div></body></html>";

gboolean on_press(GtkWidget* view, GdkEvent*, gpointer);

GtkWidget* new_window(int width, int height, GtkWidget** view_out) {
  auto* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", view_settings, nullptr));
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_press), nullptr);
  auto* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "floor");
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_container_add(GTK_CONTAINER(window), view);
  *view_out = view;
  return window;
}

void open_window(int width, int height, const std::string& url) {
  GtkWidget* view = nullptr;
  auto* window = new_window(width, height, &view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url.c_str());
  gtk_widget_show_all(window);
}

void open_local(int width, int height) {
  GtkWidget* view = nullptr;
  auto* window = new_window(width, height, &view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), local_page, nullptr);
  gtk_widget_show_all(window);
}

gboolean close_later(gpointer window) {
  gtk_widget_destroy(GTK_WIDGET(window));
  return G_SOURCE_REMOVE;
}

// The X event itself opens the window; the page never sees the click first.
gboolean on_press(GtkWidget* view, GdkEvent*, gpointer) {
  if (armed_url.empty()) return FALSE;
  const std::string url = std::move(armed_url);
  armed_url.clear();
  auto* clicked = gtk_widget_get_toplevel(view);
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(clicked), &width, &height);
  open_window(width, height, url);
  g_idle_add(close_later, clicked);
  return TRUE;
}

gboolean on_input(GIOChannel* channel, GIOCondition, gpointer) {
  gchar* line = nullptr;
  if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    g_free(line);
    return G_SOURCE_REMOVE;  // input closed: the windows stay until the end
  }
  std::istringstream words(line);
  g_free(line);
  std::string verb, url;
  int width = 0, height = 0;
  if (!(words >> verb)) verb.clear();
  if (verb == "arm" && words >> url) {
    armed_url = url;
    std::printf("armed\n");
    std::fflush(stdout);
  } else if (verb == "local" && words >> width >> height && width > 0 && height > 0) {
    open_local(width, height);
  } else if (verb == "open" && words >> width >> height >> url && width > 0 && height > 0) {
    open_window(width, height, url);
  } else {
    std::fprintf(stderr, "not understood; expected \"open WIDTH HEIGHT URL\", \"local WIDTH HEIGHT\" or \"arm URL\"\n");
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  context = webkit_web_context_new_ephemeral();
  trust_stand_in(context);
  view_settings = zs_bench::settings_from_environment(context);
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP), on_input, nullptr);
  std::printf("ready\n");
  std::fflush(stdout);
  gtk_main();
  return 0;
}
