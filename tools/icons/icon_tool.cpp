// Renders the mark's source image into the RGBA pixel data the program
// carries: the 128 x 128 window icon and the 32 x 32 picture of the
// executable's icon. Each size is rendered from the vector source, so the
// small one gets pixels of its own rather than a shrunken copy. The second
// form renders one PNG of the mark at any size, for the icon theme; at 32 and
// 128 it holds the same pixels as the program's own data.
//
//   icon_tool SOURCE.svg OUTPUT.cpp [PNG_DIR]
//   icon_tool --png SIZE SOURCE.svg OUTPUT.png
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct rendering {
  int size;
  const char* name;
  std::vector<std::uint8_t> rgba;
};

bool render(RsvgHandle* handle, rendering& out, const std::string& png_dir, const std::string& png_path = "") {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.size, out.size);
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, double(out.size), double(out.size)};
  GError* error = nullptr;
  const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
  cairo_destroy(cr);
  if (!ok) {
    std::cerr << "icon_tool: cannot render: " << (error ? error->message : "unknown error") << '\n';
    if (error) g_error_free(error);
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_surface_flush(surface);
  if (!png_dir.empty() || !png_path.empty()) {
    const std::string path = png_path.empty() ? png_dir + "/" + out.name + ".png" : png_path;
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
      std::cerr << "icon_tool: cannot write " << path << '\n';
      cairo_surface_destroy(surface);
      return false;
    }
  }
  // Cairo keeps native-endian 32-bit words with premultiplied colour; the
  // program wants straight red, green, blue, alpha bytes.
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  out.rgba.resize(std::size_t(out.size) * out.size * 4);
  for (int y = 0; y < out.size; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < out.size; ++x) {
      const std::uint32_t p = row[x];
      const unsigned a = p >> 24;
      unsigned c[3] = {(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff};
      std::uint8_t* px = &out.rgba[(std::size_t(y) * out.size + x) * 4];
      for (int i = 0; i < 3; ++i) px[i] = a ? std::uint8_t((c[i] * 255 + a / 2) / a) : 0;
      px[3] = std::uint8_t(a);
    }
  }
  cairo_surface_destroy(surface);
  return true;
}

void write_array(std::ostream& out, const char* name, const std::vector<std::uint8_t>& bytes) {
  out << "alignas(16) const std::uint8_t " << name << "[" << bytes.size() << "] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) out << "\n   ";
    out << ' ' << unsigned(bytes[i]) << ',';
  }
  out << "\n};\n";
}

RsvgHandle* open_source(const char* path) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(path, &error);
  if (!handle) {
    std::cerr << "icon_tool: cannot read " << path << ": " << (error ? error->message : "unknown error") << '\n';
    if (error) g_error_free(error);
  }
  return handle;
}

// icon_tool --png SIZE SOURCE.svg OUTPUT.png
int render_png(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: icon_tool --png SIZE SOURCE.svg OUTPUT.png\n";
    return 2;
  }
  char* end = nullptr;
  const long size = std::strtol(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0' || size < 1 || size > 4096) {
    std::cerr << "icon_tool: not a size in pixels: " << argv[2] << '\n';
    return 2;
  }
  RsvgHandle* handle = open_source(argv[3]);
  if (!handle) return 1;
  rendering png{int(size), "", {}};
  const std::string temp = std::string(argv[4]) + ".tmp";
  const bool ok = render(handle, png, "", temp);
  g_object_unref(handle);
  if (!ok) return 1;
  if (std::rename(temp.c_str(), argv[4]) != 0) {
    std::cerr << "icon_tool: cannot replace " << argv[4] << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--png") return render_png(argc, argv);
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: icon_tool SOURCE.svg OUTPUT.cpp [PNG_DIR]\n";
    return 2;
  }
  const std::string png_dir = argc == 4 ? argv[3] : "";
  RsvgHandle* handle = open_source(argv[1]);
  if (!handle) return 1;
  rendering window_icon{128, "mark-128", {}};
  rendering small_icon{32, "mark-32", {}};
  const bool ok = render(handle, window_icon, png_dir) && render(handle, small_icon, png_dir);
  g_object_unref(handle);
  if (!ok) return 1;

  const std::string temp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary);
    out << "// Generated from the mark's source image by icon_tool; do not edit.\n"
           "#include \"context/icons/icon_data.hpp\"\n\n"
           "namespace zolvi::icons {\n\n";
    write_array(out, "window_icon_rgba", window_icon.rgba);
    out << '\n';
    write_array(out, "small_icon_rgba", small_icon.rgba);
    out << "\n}  // namespace zolvi::icons\n";
    if (!out) {
      std::cerr << "icon_tool: cannot write " << temp << '\n';
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::cerr << "icon_tool: cannot replace " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
