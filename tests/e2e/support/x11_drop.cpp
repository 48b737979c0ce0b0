// Drops files on a window the way a file manager does: an XDND drag source
// that offers a text/uri-list of file:// addresses, moves over the window at
// a point, drops there and answers the target's request for the list.
//
//   zs_x11_drop WINDOW_ID X Y URI...
//
// X and Y are inside the window. Exits 0 once the target says it took the
// drop (XdndFinished with success), 3 when it refused or never finished.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr long xdnd_version = 5;
constexpr int wait_ms = 20000;

struct atoms {
  Atom aware, enter, position, status, leave, drop, finished, selection, action_copy, type_list, proxy, uri_list;
  explicit atoms(Display* d)
      : aware(XInternAtom(d, "XdndAware", False)),
        enter(XInternAtom(d, "XdndEnter", False)),
        position(XInternAtom(d, "XdndPosition", False)),
        status(XInternAtom(d, "XdndStatus", False)),
        leave(XInternAtom(d, "XdndLeave", False)),
        drop(XInternAtom(d, "XdndDrop", False)),
        finished(XInternAtom(d, "XdndFinished", False)),
        selection(XInternAtom(d, "XdndSelection", False)),
        action_copy(XInternAtom(d, "XdndActionCopy", False)),
        type_list(XInternAtom(d, "XdndTypeList", False)),
        proxy(XInternAtom(d, "XdndProxy", False)),
        uri_list(XInternAtom(d, "text/uri-list", False)) {}
};

// The window that takes part in XDND for the one given: the toplevel's
// client window carries XdndAware, or names a proxy for it.
Window aware_window(Display* d, const atoms& a, Window w) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, a.proxy, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data && count == 1) {
    const Window proxy = *reinterpret_cast<Window*>(data);
    XFree(data);
    return proxy;
  }
  if (data) XFree(data);
  return w;
}

void send(Display* d, Window target, Atom message, const long (&l)[5]) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = d;
  event.xclient.window = target;
  event.xclient.message_type = message;
  event.xclient.format = 32;
  for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = l[i];
  XSendEvent(d, target, False, NoEventMask, &event);
  XFlush(d);
}

// The next event within the time left, or false.
bool next_event(Display* d, XEvent& event, std::chrono::steady_clock::time_point deadline) {
  while (!XPending(d)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, int(left.count()));
  }
  XNextEvent(d, &event);
  return true;
}

// A server time stamp, from a property change on our own window.
Time server_time(Display* d, Window w) {
  const Atom stamp = XInternAtom(d, "ZS_TIME_STAMP", False);
  XChangeProperty(d, w, stamp, XA_STRING, 8, PropModeReplace, nullptr, 0);
  XEvent event;
  do XWindowEvent(d, w, PropertyChangeMask, &event);
  while (event.type != PropertyNotify);
  return event.xproperty.time;
}

void answer_request(Display* d, const atoms& a, const XSelectionRequestEvent& request, const std::string& list) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = d;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  reply.xselection.property = None;
  const Atom targets = XInternAtom(d, "TARGETS", False);
  if (request.target == a.uri_list) {
    XChangeProperty(d, request.requestor, request.property, a.uri_list, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
    reply.xselection.property = request.property;
  } else if (request.target == targets) {
    const Atom offered[] = {targets, a.uri_list};
    XChangeProperty(d, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered), 2);
    reply.xselection.property = request.property;
  }
  XSendEvent(d, request.requestor, False, NoEventMask, &reply);
  XFlush(d);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: zs_x11_drop WINDOW_ID X Y URI...\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  const atoms a(d);
  const Window toplevel = std::strtoul(argv[1], nullptr, 0);
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  std::string list;
  for (int i = 4; i < argc; ++i) list += std::string(argv[i]) + "\r\n";

  const Window root = DefaultRootWindow(d);
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  const Window source =
      XCreateWindow(d, root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, CWEventMask, &attributes);
  const Time when = server_time(d, source);
  XSetSelectionOwner(d, a.selection, source, when);
  XChangeProperty(d, source, a.type_list, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&a.uri_list), 1);

  const Window target = aware_window(d, a, toplevel);
  int root_x = 0, root_y = 0;
  Window child;
  XTranslateCoordinates(d, toplevel, root, x, y, &root_x, &root_y, &child);

  send(d, target, a.enter, {long(source), xdnd_version << 24, long(a.uri_list), 0, 0});
  send(d, target, a.position, {long(source), 0, (long(root_x) << 16) | long(root_y), long(when), long(a.action_copy)});

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  bool dropped = false;
  int moves = 1;
  XEvent event;
  while (next_event(d, event, deadline)) {
    if (event.type == SelectionRequest) {
      answer_request(d, a, event.xselectionrequest, list);
      continue;
    }
    if (event.type != ClientMessage) continue;
    const auto& m = event.xclient;
    if (m.message_type == a.status && !dropped) {
      if (m.data.l[1] & 1) {
        // The target would take it here: drop.
        send(d, target, a.drop, {long(source), 0, long(when), 0, 0});
        dropped = true;
      } else if (moves < 50) {
        // Not yet: a target often answers its first position before it knows
        // what lies under the point; move on the spot until it says yes.
        ++moves;
        send(d, target, a.position,
             {long(source), 0, (long(root_x) << 16) | long(root_y), long(when), long(a.action_copy)});
      } else {
        send(d, target, a.leave, {long(source), 0, 0, 0, 0});
        std::fprintf(stderr, "the window does not take the drop\n");
        return 3;
      }
    } else if (m.message_type == a.finished) {
      const bool accepted = xdnd_version < 5 || (m.data.l[1] & 1);
      XCloseDisplay(d);
      if (!accepted) std::fprintf(stderr, "the window refused the drop\n");
      return accepted ? 0 : 3;
    }
  }
  std::fprintf(stderr, "no answer from the window (%s)\n", dropped ? "after the drop" : "before the drop");
  return 3;
}
