#include "window_shell/core/url/url.hpp"
