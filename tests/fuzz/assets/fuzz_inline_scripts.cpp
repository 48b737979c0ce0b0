// Any HTML text: the scan ends and each script text is a piece of the page.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/assets/inline_scripts.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string html(reinterpret_cast<const char*>(data), size);
  for (const std::string& text : zolvi::assets_gen::script_texts(html)) {
    if (text.find('\r') != std::string::npos) std::abort();
    if (text.size() > html.size()) std::abort();
  }
  return 0;
}
