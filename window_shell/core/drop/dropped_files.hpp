// Which files a drop onto a page hands the page: a file manager offers the
// files it drags as a text/uri-list of file: addresses (RFC 2483), and a
// browser turns each local one into a File of the drop's dataTransfer.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zs {

enum class drag_source {
  another_program,  // a file manager, a desktop, another application
  this_program,     // a drag that began in one of the program's own web views
};

// The local paths of the file: URLs in the list, in order and each once: a
// file: URL with no host or the host "localhost", its path percent-decoded.
// Comments, blank lines, other schemes, other hosts, lines that are no URL
// and paths that decode to a NUL byte give nothing.
//
// A drag that began in one of the program's own pages gives nothing at all:
// a page writes its drag's uri-list itself, and a list it wrote must never
// become a way to read the files it names.
std::vector<std::string> dropped_file_paths(std::string_view uri_list, drag_source source);

}  // namespace zs
