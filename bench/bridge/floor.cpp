// The floor: plain WebKitGTK with a script message handler with reply, whose
// page times N bare round trips (the host answers each message at once) and
// prints the mean in microseconds. With "text" after N, the message and the
// answer travel as JSON text, as the shell's transport sends them; without it,
// as objects.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool as_text = false;

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  if (jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    g_free(text);
    JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), "{\"ok\":true,\"body\":\"ZOLVI\"}");
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    return TRUE;
  }
  char* text = jsc_value_to_json(value, 0);
  std::string body = text ? text : "null";
  g_free(text);
  if (body.find("\"done\"") != std::string::npos) {
    JSCValue* result = jsc_value_object_get_property(value, "result");
    char* out = jsc_value_to_json(result, 0);
    std::printf("%s\n", out);
    std::fflush(stdout);
    std::_Exit(0);
  }
  // Answer as the bridge's reply looks, so both sides build the same value.
  JSCValue* answer = jsc_value_new_from_json(jsc_value_get_context(value), "{\"ok\":true,\"body\":\"ZOLVI\"}");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  as_text = argc > 2 && std::string(argv[2]) == "text";
  gtk_init(&argc, &argv);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "zolvi", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::zolvi", G_CALLBACK(on_message), nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  const std::string page =
      "<!doctype html><script>(async () => {"
      "const h = window.webkit.messageHandlers.zolvi; const n = " +
      std::to_string(count) + ";" +
      (as_text ? "const call = () => h.postMessage(JSON.stringify({cmd: 'plugin:app|name', payload: {}}))"
                 ".then((r) => JSON.parse(r));"
               : "const call = () => h.postMessage({cmd: 'plugin:app|name', payload: {}});") +
      "for (let i = 0; i < 200; i++) await call();"
      "const t0 = performance.now();"
      "for (let i = 0; i < n; i++) await call();"
      "const us = (performance.now() - t0) * 1000 / n;"
      "h.postMessage({done: true, result: {round_trip_us: us}});"
      "})();</script>";
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page.c_str(), "https://floor.invalid/");
  gtk_main();
  return 0;
}
