// An address a page asks the system to open, read by the URL standard
// before anything else looks at it. What goes on to the system's handler is
// the parser's serialised form, so the address that was judged is the one
// that opens.
#pragma once
#include <string>
#include <string_view>

#include "window_shell/core/base/result.hpp"

namespace zs {

// The serialised address, or why it is refused (the commands answer with
// their own refusal texts; the kind tells an attachment from the rest):
//  - the text holds a control character (U+0000 to U+001F, U+007F to U+009F).
//    The parser would drop a tab or a newline without a word and encode the
//    rest, so the page would not open what it named; and a handler that reads
//    the text itself must never be handed a line break or a NUL;
//  - the text is no absolute address;
//  - a mailto: address whose query has a field named `attach` or
//    `attachment` (in any case, percent-encoded or not): mail programs take
//    its value as a local file to put into the draft, a file the page chose.
//    The address is refused rather than opened without the field, so a page
//    never has a draft opened that differs from the one it asked for.
struct opener_address_refusal {
  enum class kind { control_character, not_an_address, attachment };
  kind why;
  std::string text;  // the reason in words
};
result<std::string, opener_address_refusal> read_opener_address(std::string_view text);

}  // namespace zs
