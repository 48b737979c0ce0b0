// The files a drop of another program's text/uri-list hands a page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_shell/core/drop/dropped_files.hpp"

namespace {

using paths = std::vector<std::string>;

TEST(dropped_files, takes_the_local_file_urls_of_another_programs_list) {
  struct row {
    const char* list;
    paths expected;
  } rows[] = {
      {"file:///home/u/a.txt\r\n", {"/home/u/a.txt"}},
      {"file:///home/u/a.txt", {"/home/u/a.txt"}},  // no line end after the last
      {"file:///a\r\nfile:///b\r\n", {"/a", "/b"}},
      {"file:///a\nfile:///b\n", {"/a", "/b"}},  // bare line feeds, as some programs write
      {"file://localhost/srv/x", {"/srv/x"}},
      {"FILE:///upper/case", {"/upper/case"}},
      {"file:///home/u/a%20b%25.txt", {"/home/u/a b%.txt"}},
      {"file:///home/u/%E8%AF%AD%E9%9F%B3.m4a", {"/home/u/\xE8\xAF\xAD\xE9\x9F\xB3.m4a"}},
      {"file:///home/u/../../etc/passwd", {"/etc/passwd"}},  // what the address names, no more
      {"file:///a/b/", {"/a/b/"}},
      {"# a comment\r\nfile:///a\r\n\r\n  \r\n", {"/a"}},
      {"file:///a\r\nfile:///a\r\n", {"/a"}},
      {"https://chat.zolvi.example/x\r\nfile:///a\r\n", {"/a"}},
      {"file://otherhost/share/a", {}},
      {"file:///a%00b", {}},
      {"not a url\r\n/plain/path\r\n", {}},
      {"mailto:someone@zolvi.example", {}},
      {"", {}},
  };
  for (const auto& r : rows)
    EXPECT_EQ(zs::dropped_file_paths(r.list, zs::drag_source::another_program), r.expected) << r.list;
}

TEST(dropped_files, gives_nothing_for_a_list_one_of_the_programs_pages_wrote) {
  EXPECT_TRUE(zs::dropped_file_paths("file:///etc/passwd\r\n", zs::drag_source::this_program).empty());
}

}  // namespace
