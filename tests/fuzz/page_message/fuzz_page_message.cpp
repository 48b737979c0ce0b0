// Any message a page could post, and the same text nested deep or repeated
// wide: the reader gives a value or a failure text, never a crash; a value
// within the depth limit can be written back as the JSON text a page
// receives, and one beyond it is only ever walked, never copied or printed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "window_shell/core/bridge/page_message.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void read(std::string_view text) {
  auto value = zs::read_page_json(text);
  if (!value.ok()) {
    check(!value.failure().text.empty());
    return;
  }
  if (zs::nests_deeper_than(value.value(), zs::max_page_json_depth)) return;
  const auto written = value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  check(nlohmann::json::accept(written));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // The first three bytes shape the input: how deep to nest the rest, and how
  // many times to repeat it side by side.
  const std::size_t depth = std::size_t(data[0]) << 8 | data[1];
  const std::size_t width = data[2] % 64;
  const std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);

  read(rest);
  std::string deep(depth, '[');
  deep += rest;
  deep.append(depth, ']');
  read(deep);
  std::string wide = "[";
  for (std::size_t i = 0; i < width; ++i) {
    if (i) wide += ',';
    wide += rest;
  }
  wide += ']';
  read(wide);

  // The credentials take any text, and a call's body is the end of it.
  static std::FILE* sink = std::fopen("/dev/null", "w");
  zs::page_credentials channel("0123456789abcdefghij", "fuzz", sink);
  for (std::string_view text : {rest, std::string_view(deep)}) {
    std::string_view body;
    if (channel.admit(text, body) == zs::page_credentials::verdict::call)
      check(body.data() + body.size() == text.data() + text.size());
  }
  return 0;
}
