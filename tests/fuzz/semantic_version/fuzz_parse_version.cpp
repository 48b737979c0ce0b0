// parse_version must never crash on any text, and whatever it accepts must
// write back as exactly the text it was given (the grammar has one spelling
// for every version).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "context/app_context/semantic_version.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = zolvi::parse_version(text);
  if (parsed.ok()) {
    if (parsed->to_string() != text) std::abort();
  } else if (parsed.failure().text.empty()) {
    std::abort();
  }
  return 0;
}
