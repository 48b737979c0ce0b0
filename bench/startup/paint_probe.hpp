// The start-up script both programs install: once the page has loaded, the
// second animation frame means the first frame after the load was painted.
#pragma once

namespace zs_bench {

inline constexpr const char* paint_probe_script =
    "window.addEventListener('load', () => requestAnimationFrame(() => requestAnimationFrame(() => "
    "window.webkit.messageHandlers.%s.postMessage({cmd: 'painted'}))));";

}  // namespace zs_bench
