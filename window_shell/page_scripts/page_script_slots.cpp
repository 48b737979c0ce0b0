/*
 * Fills slots in one left-to-right scan. At each underscore the given slots are tried in order,
 * and the first that matches is replaced by its JSON. If none matches but a known slot starts
 * there, the call fails. Any other character is copied as it is.
 */
#include "window_shell/page_scripts/page_script_slots.hpp"

#include <algorithm>
#include <vector>

namespace zs::page_scripts {

result<std::string> fill(std::string_view script, std::initializer_list<slot_value> values) {
  std::vector<bool> used(values.size(), false);
  std::string out;
  out.reserve(script.size());
  std::size_t at = 0;
  while (at < script.size()) {
    bool replaced = false;
    if (script[at] == '_') {
      std::size_t index = 0;
      for (const slot_value& value : values) {
        if (script.substr(at, value.slot.size()) == value.slot) {
          out += value.json;
          at += value.slot.size();
          used[index] = true;
          replaced = true;
          break;
        }
        ++index;
      }
      if (!replaced) {
        for (std::string_view slot : all_slots) {
          if (script.substr(at, slot.size()) == slot) {
            return error{"page script slot " + std::string(slot) + " is not filled"};
          }
        }
      }
    }
    if (!replaced) {
      out += script[at];
      ++at;
    }
  }
  // Checked after the scan: a given slot that never matched fails the call, e.g. filling
  // page_labels with protocol_form_slot.
  std::size_t index = 0;
  for (const slot_value& value : values) {
    if (!used[index++]) {
      return error{"page script has no slot " + std::string(value.slot)};
    }
  }
  return out;
}

}  // namespace zs::page_scripts
