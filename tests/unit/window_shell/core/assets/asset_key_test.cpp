/*
 * make_asset_key turns a request path into the key the asset store is looked up by.
 */
#include <gtest/gtest.h>

#include "window_shell/core/assets/asset_key.hpp"

namespace {

// A leading "/" is added, backslashes count as separators, and repeated separators, "." segments
// and a trailing separator are dropped. An empty path becomes "/". The ".." and "..." segments and
// letter case are kept.
TEST(asset_key, normalises_separators_and_dots_but_keeps_parent_segments) {
  const std::pair<const char*, const char*> cases[] = {
      {"index.html", "/index.html"},
      {"/index.html", "/index.html"},
      {"", "/"},
      {"/", "/"},
      {"//./", "/"},
      {"assets//index-BrDe7pUt.js", "/assets/index-BrDe7pUt.js"},
      {"./assets/./index.js", "/assets/index.js"},
      {"assets\\index.js", "/assets/index.js"},
      {"\\assets\\/index.js\\", "/assets/index.js"},
      {"assets/../index.html", "/assets/../index.html"},
      {"..", "/.."},
      {"a/.../b", "/a/.../b"},
      {"ASSETS/Index.HTML", "/ASSETS/Index.HTML"},
      {"assets/", "/assets"},
  };
  for (const auto& [path, key] : cases) EXPECT_EQ(zs::make_asset_key(path), key) << "path: " << path;
}

}  // namespace
