// Loading web-platform-tests data. The files are written for JavaScript,
// whose strings may hold lone surrogates; the URL APIs see them as U+FFFD
// (the USVString conversion), so they are turned into U+FFFD before the
// JSON reader, which rejects them, sees the text.
#pragma once
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace zolvi::conformance {

// The file a runner reads: the one its own variable names, else the file of
// that name in the folder ZOLVI_CONFORMANCE_DIR names, else the repository's
// copy in tests/conformance/data (the build passes its path in).
inline std::string data_path(const char* env_name, const char* file_name) {
  if (const char* p = std::getenv(env_name); p && *p) return p;
  const char* folder = std::getenv("ZOLVI_CONFORMANCE_DIR");
  return std::string(folder && *folder ? folder : ZOLVI_CONFORMANCE_DATA) + "/" + file_name;
}

inline std::string replace_lone_surrogates(const std::string& text) {
  auto surrogate_at = [&](std::size_t i) -> int {  // 1 high, 2 low, 0 none
    if (i + 6 > text.size() || text[i] != '\\' || (text[i + 1] != 'u' && text[i + 1] != 'U')) return 0;
    char a = static_cast<char>(text[i + 2] | 0x20), b = static_cast<char>(text[i + 3] | 0x20);
    if (a != 'd') return 0;
    if (b >= '8' && b <= '9') return 1;
    if (b == 'a' || b == 'b') return 1;
    if (b >= 'c' && b <= 'f') return 2;
    return 0;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] != 'u') {
      out.append(text, i, 2);
      i += 2;
      continue;
    }
    int kind = surrogate_at(i);
    if (kind == 1 && surrogate_at(i + 6) == 2) {
      out.append(text, i, 12);
      i += 12;
    } else if (kind != 0) {
      out += "\\uFFFD";
      i += 6;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

inline nlohmann::json load_wpt_json(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return nlohmann::json::parse(replace_lone_surrogates(ss.str()));
}

}  // namespace zolvi::conformance
