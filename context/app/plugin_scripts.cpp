// Until the page-side library provides the plug-ins' real scripts, each of
// these only checks for the page API and leaves the page alone either way.
#include "context/app/plugin_scripts.hpp"

namespace zolvi {
namespace {

constexpr std::string_view scripts[] = {
    // dialog
    "(function () {\n  if (!window.__ZOLVI__) return;\n})();\n",
    // opener
    "(function () {\n  if (!window.__ZOLVI__) return;\n})();\n",
    // os
    "(function () {\n  if (!window.__ZOLVI__) return;\n})();\n",
};

}  // namespace

std::span<const std::string_view> plugin_page_scripts() { return scripts; }

}  // namespace zolvi
