// Stands in for the desktop's notification service on a test's private
// session bus: owns org.freedesktop.Notifications, writes every call it gets
// as one JSON line on the standard output ({"event": "ready"} once the name
// is owned), and on lines of its standard input plays the user:
//   click ID     the user clicks notification ID (ActivationToken, then
//                ActionInvoked "default", then NotificationClosed 2)
//   dismiss ID   the user closes it (NotificationClosed 2)
// It ends when its standard input ends.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* introspection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg direction="out" type="as"/></method>
    <method name="Notify">
      <arg direction="in" type="s"/><arg direction="in" type="u"/><arg direction="in" type="s"/>
      <arg direction="in" type="s"/><arg direction="in" type="s"/><arg direction="in" type="as"/>
      <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/><arg direction="out" type="u"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u"/></method>
    <method name="GetServerInformation">
      <arg direction="out" type="s"/><arg direction="out" type="s"/><arg direction="out" type="s"/>
      <arg direction="out" type="s"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="ActivationToken"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)";

// State shared by the callbacks: bus carries every signal, last_id counts the ids that Notify
// hands out, and loop is quit by on_input when the standard input ends.
GDBusConnection* bus = nullptr;
guint32 last_id = 0;
GMainLoop* loop = nullptr;

// JSON by hand: GLib prints GVariant text, which is not JSON.
std::string quoted(const char* text) {
  std::string out = "\"";
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// A null destination broadcasts the signal from the notifications object path; the floating
// GVariant from g_variant_new is consumed by the call.
void emit(const char* member, GVariant* parameters) {
  g_dbus_connection_emit_signal(bus, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications", member,
                                parameters, nullptr);
}

void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
             GDBusMethodInvocation* invocation, gpointer) {
  if (g_strcmp0(method, "GetCapabilities") == 0) {
    const gchar* capabilities[] = {"actions", "body", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
    return;
  }
  if (g_strcmp0(method, "GetServerInformation") == 0) {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "standin", "zolvi", "1", "1.2"));
    return;
  }
  // A close that comes through this method sends reason 3, while the user's click and dismiss from
  // the standard input send reason 2.
  if (g_strcmp0(method, "CloseNotification") == 0) {
    guint32 id = 0;
    g_variant_get(parameters, "(u)", &id);
    std::printf("{\"event\": \"close\", \"id\": %u}\n", id);
    std::fflush(stdout);
    emit("NotificationClosed", g_variant_new("(uu)", id, 3u));
    // A null value answers a method that has no out arguments.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    return;
  }
  // Notify
  const gchar *app_name = nullptr, *app_icon = nullptr, *summary = nullptr, *body = nullptr;
  guint32 replaces = 0;
  GVariant* actions = nullptr;
  GVariant* hints = nullptr;
  gint32 timeout = 0;
  // The &s forms borrow strings from parameters without copying, while the @ forms give new
  // references to actions and hints, which are released once the line is written.
  g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app_name, &replaces, &app_icon, &summary, &body, &actions, &hints,
                &timeout);
  // A nonzero replaces id is echoed back as the id and takes no new number; otherwise ids count up
  // from 1. For example, a first Notify with replaces 0 gets 1, one that replaces 1 gets 1 again,
  // and the next new one gets 2.
  const guint32 id = replaces ? replaces : ++last_id;
  std::string line = "{\"event\": \"notify\", \"id\": " + std::to_string(id) +
                     ", \"replaces\": " + std::to_string(replaces) + ", \"app_name\": " + quoted(app_name) +
                     ", \"app_icon\": " + quoted(app_icon) + ", \"summary\": " + quoted(summary) +
                     ", \"body\": " + quoted(body) + ", \"actions\": [";
  GVariantIter iter;
  g_variant_iter_init(&iter, actions);
  const gchar* action = nullptr;
  bool first = true;
  while (g_variant_iter_next(&iter, "&s", &action)) {
    line += (first ? "" : ", ") + quoted(action);
    first = false;
  }
  line += "], \"hints\": {";
  first = true;
  GVariantIter hint_iter;
  g_variant_iter_init(&hint_iter, hints);
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  while (g_variant_iter_next(&hint_iter, "{&sv}", &key, &value)) {
    std::string shown;
    // String hints are quoted. An image struct (iiibiiay) is shown only as width, height and its
    // byte count, not its pixels. Any other value becomes GLib's GVariant text inside a JSON
    // string.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
      shown = quoted(g_variant_get_string(value, nullptr));
    } else if (g_variant_is_of_type(value, G_VARIANT_TYPE("(iiibiiay)"))) {
      gint32 width = 0, height = 0, stride = 0, bits = 0, channels = 0;
      gboolean alpha = FALSE;
      GVariant* data = nullptr;
      g_variant_get(value, "(iiibii@ay)", &width, &height, &stride, &alpha, &bits, &channels, &data);
      shown = "{\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
              ", \"bytes\": " + std::to_string(g_variant_n_children(data)) + "}";
      // The @ay and v extractions return new references, so each is unreferenced after use.
      g_variant_unref(data);
    } else {
      gchar* printed = g_variant_print(value, FALSE);
      shown = quoted(printed);
      g_free(printed);
    }
    line += (first ? "" : ", ") + quoted(key) + ": " + shown;
    first = false;
    g_variant_unref(value);
  }
  line += "}, \"timeout\": " + std::to_string(timeout) + "}";
  // Each record is flushed at once, so a test reading through a pipe sees it without waiting for
  // the buffer to fill.
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  g_variant_unref(actions);
  g_variant_unref(hints);
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
}

// Reads one line per wake-up. End of input or a read error quits the main loop, and that ends the
// program.
gboolean on_input(GIOChannel* channel, GIOCondition, gpointer) {
  gchar* line = nullptr;
  gsize length = 0;
  const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
  if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
    g_main_loop_quit(loop);
    return G_SOURCE_REMOVE;
  }
  // A read that yields no line, such as G_IO_STATUS_AGAIN, keeps the watch and waits for more
  // input.
  if (!line) return G_SOURCE_CONTINUE;
  char verb[16] = {};
  unsigned id = 0;
  // Only a line with a verb and a number acts, and the verb holds up to 15 characters. An unknown
  // verb with a number still sends nothing but reports done.
  if (std::sscanf(line, "%15s %u", verb, &id) == 2) {
    if (std::strcmp(verb, "click") == 0) {
      // A click sends the token, then the action "default", then the close with reason 2, in that
      // order.
      emit("ActivationToken", g_variant_new("(us)", id, "standin-token"));
      emit("ActionInvoked", g_variant_new("(us)", id, "default"));
      emit("NotificationClosed", g_variant_new("(uu)", id, 2u));
    } else if (std::strcmp(verb, "dismiss") == 0) {
      emit("NotificationClosed", g_variant_new("(uu)", id, 2u));
    }
    // Flushing first means the signals have left for the bus before the test reads that they were
    // sent.
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    std::printf("{\"event\": \"done\", \"verb\": %s, \"id\": %u}\n", quoted(verb).c_str(), id);
    std::fflush(stdout);
  }
  g_free(line);
  return G_SOURCE_CONTINUE;
}

// The ready line appears only once the name is owned, so a test that waits for it knows calls will
// reach this process.
void on_name(GDBusConnection*, const gchar*, gpointer) {
  std::printf("{\"event\": \"ready\"}\n");
  std::fflush(stdout);
}

// Failing to own the name, or losing it later, ends the process with status 1.
void on_name_lost(GDBusConnection*, const gchar*, gpointer) {
  std::fprintf(stderr, "the name org.freedesktop.Notifications could not be owned\n");
  std::exit(1);
}

}  // namespace

int main() {
  GError* failure = nullptr;
  bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure);
  if (!bus) {
    std::fprintf(stderr, "no session bus: %s\n", failure->message);
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, &failure);
  // Only method calls have a handler; there is no property get or set.
  const GDBusInterfaceVTable table = {on_call, nullptr, nullptr, {}};
  g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", node->interfaces[0], &table, nullptr,
                                    nullptr, &failure);
  // Owning the name is asynchronous, and its callbacks run once the main loop below starts.
  g_bus_own_name_on_connection(bus, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE, on_name, on_name_lost,
                               nullptr, nullptr);
  // Descriptor 0 is the standard input, and the watch fires on new data and on hang-up.
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP), on_input, nullptr);
  loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return 0;
}
