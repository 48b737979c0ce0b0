// A plug-in reaching into one backend.
#include "window_shell/gtk/window.hpp"
