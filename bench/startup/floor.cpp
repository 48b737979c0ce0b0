// The floor: plain WebKitGTK showing the same front end from memory, with no
// window shell. Same measures as the shell's benchmark program:
//   floor DIST [WINDOWS]
// prints "painted N" per window, then "peak_rss_kib K" and exits. WINDOWS 0
// shows one window and keeps it until the process is ended from outside, for
// runs that watch the display and the process tree themselves.
// The engine's settings can be changed from the environment
// (engine_settings.hpp).
#include <gtk/gtk.h>
#include <sys/resource.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine_settings.hpp"
#include "paint_probe.hpp"

namespace {

std::map<std::string, std::string> files;
int wanted = 1;
int painted = 0;
int open_windows = 0;

const char* type_of(const std::string& path) {
  if (path.ends_with(".js")) return "text/javascript";
  if (path.ends_with(".css")) return "text/css";
  if (path.ends_with(".png")) return "image/png";
  if (path.ends_with(".svg")) return "image/svg+xml";
  // Any other extension, including a file without one, is sent as HTML.
  return "text/html";
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  auto it = files.find(path);
  if (it == files.end()) it = files.find("/index.html");
  // The stream points into the map's string without copying it, which holds because files is not
  // changed once the main loop runs.
  GInputStream* stream = g_memory_input_stream_new_from_data(it->second.data(), gssize(it->second.size()), nullptr);
  webkit_uri_scheme_request_finish(request, stream, gint64(it->second.size()), type_of(it->first));
  g_object_unref(stream);
}

WebKitWebContext* context = nullptr;
WebKitSettings* view_settings = nullptr;
void open_window();

void on_destroy(GtkWidget*, gpointer) {
  // Every window raised the count in open_window, so this reaches zero only when the last one
  // goes.
  if (--open_windows == 0) gtk_main_quit();
}

gboolean close_all(gpointer) {
  for (GList* l = gtk_window_list_toplevels(); l; l = l->next) gtk_widget_destroy(GTK_WIDGET(l->data));
  return G_SOURCE_REMOVE;
}

void on_message(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
  std::printf("painted %d\n", ++painted);
  std::fflush(stdout);
  if (wanted == 0) return;
  // With WINDOWS 3: the first paint opens window two, the second opens window three, the third
  // schedules close_all.
  if (painted < wanted)
    open_window();
  else
    g_idle_add(close_all, nullptr);
}

void open_window() {
  auto* content = webkit_user_content_manager_new();
  char script[512];
  // The probe text is a format string; the handler name is put into it here and must match the
  // name registered below.
  std::snprintf(script, sizeof script, zs_bench::paint_probe_script, "bench");
  auto* user_script = webkit_user_script_new(script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, user_script);
  webkit_user_script_unref(user_script);
  webkit_user_content_manager_register_script_message_handler(content, "bench");
  g_signal_connect(content, "script-message-received::bench", G_CALLBACK(on_message), nullptr);
  auto* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                       "settings", view_settings, nullptr));
  // The view keeps the manager; this drops only the local reference.
  g_object_unref(content);
  auto* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 900, 600);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), nullptr);
  ++open_windows;
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "zolvi://localhost/");
  gtk_widget_show_all(window);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::filesystem::path dist = argv[1];
  if (argc > 2) wanted = std::atoi(argv[2]);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files["/" + std::filesystem::relative(entry.path(), dist).generic_string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  gtk_init(&argc, &argv);
  context = webkit_web_context_new_ephemeral();
  webkit_web_context_register_uri_scheme(context, "zolvi", serve, nullptr, nullptr);
  auto* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "zolvi");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "zolvi");
  view_settings = zs_bench::settings_from_environment(context);
  open_window();
  gtk_main();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is already in kibibytes.
  std::printf("peak_rss_kib %ld\n", usage.ru_maxrss);
  return 0;
}
