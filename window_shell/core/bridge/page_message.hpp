// What the host takes from a page before the command bridge judges it: the
// message text read into JSON within a depth the host can afford, and the
// credentials of one web view's page channel.
#pragma once
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "window_shell/core/base/result.hpp"

namespace zs {

// Copying, printing and comparing a JSON value recurse once per level; a
// page's value deeper than this would take the host's stack with it. No page
// of ours nests a tenth as deep.
inline constexpr std::size_t max_page_json_depth = 256;

// Whether a value has more than `limit` levels of arrays and objects (a
// scalar has none). Walks without recursion, so any depth is safe to ask.
bool nests_deeper_than(const nlohmann::json& value, std::size_t limit);

// A page's message text as JSON. An escape "\uD800" to "\uDFFF" that is not
// half of a pair (a page's JSON.stringify writes lone surrogates so), and
// each ill-formed UTF-8 sequence (a lone surrogate the page put into the text
// as it is), read as U+FFFD. The parser builds without recursion, so a value of any depth is
// read here and refused by depth where the call is judged.
result<nlohmann::json> read_page_json(std::string_view text);

// The answer to a call that passed the key and token test but cannot be read
// as one: "malformed page call: " and what is wrong with it.
std::string malformed_page_call(std::string_view why);

// The channel of one web view: the shell's script in the page's own world
// opens it once per page load with this run's key and a token of its own
// drawing, then sends every call with both. A message that carries anything
// else is dropped unanswered. The first refusal of a page load is written to
// the standard error; the rest are counted and summed up in one line when the
// page goes away, so no page can flood the output.
//
// Loop thread only.
class page_credentials {
 public:
  // The length of the key (Z85) and of the load token (hex) at the front of
  // every message.
  static constexpr std::size_t key_size = 20;
  static constexpr std::size_t load_token_size = 32;

  page_credentials(std::string page_call_key, std::string webview_label, std::FILE* sink = stderr);
  ~page_credentials();
  page_credentials(const page_credentials&) = delete;
  page_credentials& operator=(const page_credentials&) = delete;

  enum class verdict { opened, call, refused };
  // Takes one message text: key, load token, then the call's JSON text; a
  // message with nothing after the token opens the channel of a new page.
  // On `call`, body is the JSON text.
  verdict admit(std::string_view text, std::string_view& body);
  // A message that is not even text.
  void refuse_other(std::string_view why);
  // A new document took the web view: its script opens the channel afresh.
  void page_changed();
  // The document the web view shows now is a page of the shell's own (an
  // error page): nothing opens a channel for it, and its scripts' messages
  // are dropped without a word (they are the shell's own start-up scripts,
  // not a page trying its luck).
  void shell_page_shown();
  // Which web view a message is from, for a handler that several share:
  // whether this web view's page opened its channel with the load token.
  bool holds(std::string_view load_token) const { return load_token_ && *load_token_ == load_token; }
  // The web view ends.
  void end();

 private:
  void refuse(std::string_view why);
  void sum_up();

  std::string key_;
  std::string label_;
  std::FILE* sink_;
  std::optional<std::string> load_token_;
  bool opened_this_load_ = false;
  bool shell_page_ = false;
  std::size_t refused_ = 0;
};

}  // namespace zs
