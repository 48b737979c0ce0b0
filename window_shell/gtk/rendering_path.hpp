// Whether this machine draws web content with a GPU. Without one, the engine's
// GL path runs on a software rasteriser (Mesa's llvmpipe): it spends several
// times the processor time and a quarter more memory than drawing on the
// processor directly, for the first frame, for scrolling and for animations
// alike. The answer comes from what the machine has, looked up once per
// process, so a machine with a GPU keeps the engine's default.
#pragma once
#include <string>

namespace zs::gtk {

// True when no DRM render node (/dev/dri/renderD*) can be opened, or software
// GL is asked for (LIBGL_ALWAYS_SOFTWARE set and not "0").
bool software_rendering_only();

// The same decision from the given facts: the value of LIBGL_ALWAYS_SOFTWARE
// (nullptr when unset) and the folder that holds the render nodes.
bool software_rendering_only(const char* libgl_always_software, const std::string& dri_folder);

}  // namespace zs::gtk
