// Writes the executable's icon file from the mark's pixel data: the 128 × 128
// image first, then the 32 × 32 one. Runs on the build host.
//   icon_file_tool OUTPUT.ico
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "context/icons/icon_data.hpp"
#include "context/resources/icon_image.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: icon_file_tool OUTPUT.ico\n";
    return 2;
  }
  namespace icons = zolvi::icons;
  using zolvi::resources::icon_image;
  const auto file = zolvi::resources::icon_file({
      {icons::window_icon_size, icon_image(icons::window_icon_size, icons::window_icon_rgba)},
      {icons::small_icon_size, icon_image(icons::small_icon_size, icons::small_icon_rgba)},
  });
  const std::string temp = std::string(argv[1]) + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) {
      std::cerr << "icon_file_tool: cannot write " << temp << '\n';
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[1]) != 0) {
    std::cerr << "icon_file_tool: cannot replace " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
