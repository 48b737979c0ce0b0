// What tests compare as text: a page command's answer body (a text as it is,
// any other value as JSON) and the bytes of an asset.
#pragma once
#include <string>

#include "window_shell/core/app/page_command.hpp"
#include "window_shell/core/assets/asset_provider.hpp"

namespace test_support {

inline std::string text_of(const zs::page_command_answer& answer) {
  return answer.body.is_string() ? answer.body.get<std::string>() : answer.body.dump();
}

inline std::string text_of(const zs::asset_bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace test_support
