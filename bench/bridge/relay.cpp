// Where the bridge's transport spends its time, in plain WebKitGTK: the
// floor's bare text round trip (floor.cpp with "text", from the page's own
// world), run from script worlds instead, each timed over N awaited calls
// after 200 unmeasured ones (the host answers each at once, as the floor does):
//
//   own_world   a script of an isolated world posts to a handler of that
//               world, with no page involved;
//   relay       the page hands each call to an isolated world through a
//               CustomEvent on the document, the world posts it and hands
//               the answer back the same way (the shell's transport, with a
//               few lines of script on each side instead of the shell's).
//
//   zs_bench_bridge_relay own_world|relay [N]
//
// Prints {"round_trip_us": ...} as one line.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr const char* world_name = "bench-world";
// A report comes as this prefix and the report's JSON text.
constexpr std::string_view done_prefix = "DONE";
constexpr const char* answer = "{\"ok\":true,\"body\":\"ZOLVI\"}";

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  char* text = jsc_value_to_string(value);
  const std::string message = text ? text : "";
  g_free(text);
  if (message.starts_with(done_prefix)) {
    std::printf("%s\n", message.c_str() + done_prefix.size());
    std::fflush(stdout);
    std::_Exit(0);
  }
  JSCValue* out = jsc_value_new_string(jsc_value_get_context(value), answer);
  webkit_script_message_reply_return_value(reply, out);
  g_object_unref(out);
  return TRUE;
}

// The timing loop, given `call` (one awaited round trip) and `report`.
std::string timing_loop(int count) {
  return "(async () => {"
         "for (let i = 0; i < 200; i++) await call();"
         "const t0 = performance.now();"
         "for (let i = 0; i < " +
         std::to_string(count) +
         "; i++) await call();"
         "report(JSON.stringify({round_trip_us: (performance.now() - t0) * 1000 / " +
         std::to_string(count) + "}));})();";
}

const std::string bare_call =
    "const h = window.webkit.messageHandlers.zolvi;"
    "const call = () => h.postMessage(JSON.stringify({cmd: 'plugin:app|name', payload: {}}))"
    ".then((r) => JSON.parse(r));"
    "const report = (t) => h.postMessage('" +
    std::string(done_prefix) + "' + t);";

// The world's half of the relay: takes a call event, posts its text, hands
// the answer back as an event; also carries the page's report.
const std::string relay_world =
    "const h = window.webkit.messageHandlers.zolvi;"
    "document.addEventListener('bench:call', (e) => {"
    "  const d = e.detail; const space = d.indexOf(' '); const seq = d.slice(0, space);"
    "  e.preventDefault();"
    "  h.postMessage(d.slice(space + 1)).then((r) => document.dispatchEvent("
    "    new CustomEvent('bench:reply', {detail: seq + ' ' + r})));"
    "});"
    "document.addEventListener('bench:done', (e) => h.postMessage('" +
    std::string(done_prefix) + "' + e.detail));";

const std::string relay_page =
    "const waiting = new Map(); let next = 0;"
    "document.addEventListener('bench:reply', (e) => {"
    "  const d = e.detail; const space = d.indexOf(' '); const seq = Number(d.slice(0, space));"
    "  const resolve = waiting.get(seq); waiting.delete(seq); resolve(JSON.parse(d.slice(space + 1)));"
    "});"
    "const call = () => new Promise((resolve) => {"
    "  const seq = ++next; waiting.set(seq, resolve);"
    "  document.dispatchEvent(new CustomEvent('bench:call', {detail: seq + ' ' +"
    "    JSON.stringify({cmd: 'plugin:app|name', payload: {}}), cancelable: true}));"
    "});"
    "const report = (t) => document.dispatchEvent(new CustomEvent('bench:done', {detail: t}));";

void add_world_script(WebKitUserContentManager* content, const std::string& source,
                      WebKitUserScriptInjectionTime when) {
  WebKitUserScript* script = webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                              when, world_name, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "relay";
  const int count = argc > 2 ? std::atoi(argv[2]) : 1500;
  if ((mode != "own_world" && mode != "relay") || count <= 0) {
    std::fprintf(stderr, "usage: %s own_world|relay [N]\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "zolvi", world_name);
  g_signal_connect(content, "script-message-with-reply-received::zolvi", G_CALLBACK(on_message), nullptr);

  std::string page = "<!doctype html><p>round trips</p>";
  if (mode == "own_world") {
    add_world_script(content, bare_call + timing_loop(count), WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END);
  } else {
    add_world_script(content, relay_world, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
    page += "<script>" + relay_page + timing_loop(count) + "</script>";
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page.c_str(), "https://floor.invalid/");
  gtk_main();
  return 0;
}
