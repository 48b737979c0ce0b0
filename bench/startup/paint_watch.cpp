// Watches an X display from outside for the first frame with a page's content
// in it, so that programs which cannot carry a probe of ours (the launcher as
// shipped, a browser in app mode) are timed exactly like the ones that can.
//
//   paint_watch [TIMEOUT_SECONDS] [--new] [--colour RRGGBB]
//
// Prints "ready T" once it watches, then "painted T WIDTHxHEIGHT" for the
// first viewable top-level window of at least 300 x 200 whose middle shows
// more than one colour, and exits 0 (1 on timeout). With --new, the windows
// already there when it starts are passed over: the frame it reports is a
// window's opened afterwards (a second window of a running program). With
// --colour, content is that colour across the middle rather than any second
// colour: a window mapped over another shows what was beneath it until its
// first frame, so a page of a colour of its own is told from what it covers. T is in seconds of
// CLOCK_MONOTONIC, the clock Python's time.monotonic() reads.
//
// A freshly mapped web view shows one flat colour (white, or the page's
// background) until the first frame with rendered content; the middle is
// taken so that a browser's own title strip does not count as content.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

namespace {

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Windows come and go while we look; a request on one that has just gone is
// not a fault of the watcher.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

constexpr int min_width = 300;
constexpr int min_height = 200;
// Enough differing samples that a stray pixel on a flat page does not count.
constexpr int min_differing = 40;

// Nine rows across the middle three fifths are read rather than the whole
// middle: one frame's content always crosses some of them, and the watcher
// must not take from the programs it times the processor time it measures.
//
// Each row is read by one request, which the server answers from one moment;
// the rows are not. So a row's pixels are compared with that row's first
// pixel only: a window that is being filled with one flat colour between two
// rows' requests (black, then white) shows no content in any single row.
bool near(unsigned long pixel, long colour) {
  for (int shift : {0, 8, 16})
    if (std::abs(long((pixel >> shift) & 0xff) - long((colour >> shift) & 0xff)) > 4) return false;
  return true;
}

// colour < 0: any second colour in a row counts; else only that colour.
bool shows_content(Display* display, Window window, const XWindowAttributes& attributes, long colour) {
  const int x = attributes.width / 5, w = attributes.width * 3 / 5;
  int differing = 0;
  for (int band = 1; band <= 9 && differing < min_differing; ++band) {
    const int y = attributes.height / 5 + attributes.height * 3 / 5 * band / 10;
    XImage* image = XGetImage(display, window, x, y, unsigned(w), 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    for (int column = 0; column < w && differing < min_differing; column += 3) {
      const unsigned long pixel = XGetPixel(image, column, 0);
      if (colour < 0 ? pixel != first : near(pixel, colour)) ++differing;
    }
    XDestroyImage(image);
  }
  return differing >= min_differing;
}

}  // namespace

int main(int argc, char** argv) {
  const double timeout = argc > 1 ? std::atof(argv[1]) : 60.0;
  bool only_new = false;
  long colour = -1;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--new") == 0) {
      only_new = true;
    } else if (std::strcmp(argv[i], "--colour") == 0 && i + 1 < argc) {
      colour = std::strtol(argv[++i], nullptr, 16);
    } else {
      std::fprintf(stderr, "paint_watch: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "paint_watch: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  const Window root = DefaultRootWindow(display);
  std::set<Window> before;
  if (only_new) {
    Window root_return = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &root_return, &parent, &children, &count)) {
      before.insert(children, children + count);
      if (children) XFree(children);
    }
  }
  const double started = now();
  std::printf("ready %.6f\n", started);
  std::fflush(stdout);
  const timespec pause{0, 3'000'000};
  while (now() - started < timeout) {
    Window root_return = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &root_return, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count; ++i) {
        if (before.count(children[i])) continue;
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
        if (attributes.map_state != IsViewable || attributes.width < min_width || attributes.height < min_height)
          continue;
        if (shows_content(display, children[i], attributes, colour)) {
          std::printf("painted %.6f %dx%d\n", now(), attributes.width, attributes.height);
          std::fflush(stdout);
          XFree(children);
          XCloseDisplay(display);
          return 0;
        }
      }
      if (children) XFree(children);
    }
    nanosleep(&pause, nullptr);
  }
  XCloseDisplay(display);
  return 1;
}
