/*
 * Splits a pattern constructor string into the components of a url_pattern_init by walking the
 * lenient tokenizer's tokens with a state machine. parse_constructor_string tokenizes the input,
 * then run() moves index_ over the tokens. Each state change cuts the input text from
 * component_start_ up to the current token's offset and stores it in the field of the state being
 * left. group_depth_ keeps separators inside groups from ending a component, and bracket_depth_
 * keeps a ":" inside "[...]" from starting the port. Whether the protocol admits a special scheme
 * is found by compiling the protocol text and matching it, and that choice steers the default
 * pathname.
 */
#include "window_shell/core/urlpattern/constructor_string_parser.hpp"

#include "window_shell/core/urlpattern/canonicalize.hpp"
#include "window_shell/core/urlpattern/component.hpp"
#include "window_shell/core/urlpattern/tokenizer.hpp"

namespace zs::urlpattern_detail {

// URL Pattern Standard, 1.5 Internals, "protocol component matches a special scheme":
// https://urlpattern.spec.whatwg.org/#protocol-component-matches-a-special-scheme
bool protocol_component_matches_special_scheme(const url_pattern_component& protocol) {
  // Each special scheme name is run through the compiled protocol pattern, and the first match
  // ends the loop: "http*" returns true at "http". Any other outcome, including not_carried_out,
  // counts as no match.
  for (const char* scheme : {"ftp", "file", "http", "https", "ws", "wss"})
    if (protocol.match(scheme).result == component_match::outcome::match) return true;
  return false;
}

namespace {

// The states of the "constructor string parser" (below).
enum class state { init, protocol, authority, username, password, hostname, port, pathname, search, hash, done };

// URL Pattern Standard, 1.6 Constructor string parsing, "constructor string parser":
// https://urlpattern.spec.whatwg.org/#constructor-string-parser
class constructor_parser {
 public:
  // The parser owns the tokens but only views the input. The tokens' index fields are byte offsets
  // into that input, and component_string slices it with them, so the string given to
  // parse_constructor_string must outlive run().
  constructor_parser(std::string_view input, std::vector<token> tokens) : input_(input), tokens_(std::move(tokens)) {}

  // Steps 2.-4. of "parse a constructor string" (below).
  result<url_pattern_init> run() {
    // 2.
    while (index_ < tokens_.size()) {
      // 2.1.
      increment_ = 1;
      // 2.2.
      if (tokens_[index_].type == token_type::end) {
        // 2.2.1.
        if (state_ == state::init) {
          // No ":" was found before the end, so the whole input is relative. Rewinding to the
          // start lets the loop re-read it as a hash, search or pathname, chosen by its first
          // token. For example, "?q" gives search "q", and hostname stays unset.
          rewind();
          if (is_hash_prefix())
            change_state(state::hash, 1);
          else if (is_search_prefix())
            change_state(state::search, 1);
          else
            change_state(state::pathname, 0);
          // rewind and change_state leave increment_ at 0, so this step keeps index_ where they
          // put it.
          index_ += increment_;
          continue;
        }
        // 2.2.2.
        if (state_ == state::authority) {
          rewind_and_set(state::hostname);
          index_ += increment_;
          continue;
        }
        // 2.2.3.-2.2.4.
        change_state(state::done, 0);
        // This is the only transition to done. It stores the component in progress and leaves the
        // loop.
        break;
      }
      // 2.3. "is a group open"
      if (tokens_[index_].type == token_type::open) {
        // Tokens inside a group are passed over with no state checks, so a "/" or "?" in a group
        // never ends a component.
        ++group_depth_;
        index_ += increment_;
        continue;
      }
      // 2.4.
      if (group_depth_ > 0) {
        // A close token lowers the depth and then falls through to the switch. It is not a
        // character token, so it causes no transition there.
        if (tokens_[index_].type == token_type::close) {
          --group_depth_;
        } else {
          index_ += increment_;
          continue;
        }
      }
      // 2.5.
      switch (state_) {
        case state::init:
          // Only a ":" outside groups makes the text so far a protocol. Rewinding re-reads that
          // text from index 0 in the protocol state, so the same ":" is met again and ends it.
          if (is_char(index_, ":")) rewind_and_set(state::protocol);
          break;
        case state::protocol:
          if (is_char(index_, ":")) {
            // The flag must be set before change_state below, because change_state uses
            // special_scheme_ to choose "/" as a default pathname.
            ZS_TRY_STATUS(compute_special_scheme_flag());
            state next = state::pathname;
            std::size_t skip = 1;
            // With "//", the three tokens ":", "/" and "/" are skipped into the authority. A
            // special scheme without "//" still goes to authority with only ":" skipped, so
            // "https:example.com" is read as a host. Other schemes go to pathname, as in
            // "data:text".
            if (is_char(index_ + 1, "/") && is_char(index_ + 2, "/")) {
              next = state::authority;
              skip = 3;
            } else if (special_scheme_) {
              next = state::authority;
            }
            change_state(next, skip);
          }
          break;
        case state::authority:
          if (is_char(index_, "@"))
            rewind_and_set(state::username);
          else if (is_char(index_, "/") || is_search_prefix() || is_hash_prefix())
            rewind_and_set(state::hostname);
          break;
        case state::username:
          if (is_char(index_, ":"))
            change_state(state::password, 1);
          else if (is_char(index_, "@"))
            change_state(state::hostname, 1);
          break;
        case state::password:
          if (is_char(index_, "@")) change_state(state::hostname, 1);
          break;
        case state::hostname:
          // A ":" inside an IPv6 literal such as "[::1]" is passed over because the bracket depth
          // is nonzero; only a ":" at depth 0 starts the port.
          if (is_char(index_, "["))
            ++bracket_depth_;
          else if (is_char(index_, "]"))
            --bracket_depth_;
          else if (is_char(index_, ":") && bracket_depth_ == 0)
            change_state(state::port, 1);
          else if (is_char(index_, "/"))
            change_state(state::pathname, 0);
          else if (is_search_prefix())
            change_state(state::search, 1);
          else if (is_hash_prefix())
            change_state(state::hash, 1);
          break;
        case state::port:
          // The "/" is not skipped (skip 0), so it stays the first character of the pathname. "?"
          // and "#" are skipped and are left out of search and hash.
          if (is_char(index_, "/"))
            change_state(state::pathname, 0);
          else if (is_search_prefix())
            change_state(state::search, 1);
          else if (is_hash_prefix())
            change_state(state::hash, 1);
          break;
        case state::pathname:
          if (is_search_prefix())
            change_state(state::search, 1);
          else if (is_hash_prefix())
            change_state(state::hash, 1);
          break;
        case state::search:
          if (is_hash_prefix()) change_state(state::hash, 1);
          break;
        case state::hash:
        case state::done:
          break;
      }
      // 2.6.
      index_ += increment_;
    }
    // 3.
    // A host without a port admits only the default port.
    if (result_.hostname && !result_.port) result_.port = "";
    // 4.
    return result_;
  }

 private:
  // URL Pattern Standard, 1.6 Constructor string parsing, "get a safe token":
  // https://urlpattern.spec.whatwg.org/#get-a-safe-token
  const token& safe_token(std::size_t i) const { return i < tokens_.size() ? tokens_[i] : tokens_.back(); }

  // URL Pattern Standard, 1.6 Constructor string parsing, "is a non-special pattern char":
  // https://urlpattern.spec.whatwg.org/#is-a-non-special-pattern-char
  bool is_char(std::size_t i, std::string_view value) const {
    // Past the end, safe_token returns the last token, so look-ahead such as index_ + 2 at the end
    // of the input stays in range.
    const token& t = safe_token(i);
    if (t.value != value) return false;
    // Only character-like tokens count, so a name, regexp or other token whose value equals the
    // text causes no transition.
    return t.type == token_type::character || t.type == token_type::escaped_char || t.type == token_type::invalid_char;
  }

  // URL Pattern Standard, 1.6 Constructor string parsing, "is a search prefix":
  // https://urlpattern.spec.whatwg.org/#is-a-search-prefix
  bool is_search_prefix() const {
    // 1.
    if (is_char(index_, "?")) return true;
    // 2.
    if (tokens_[index_].value != "?") return false;
    // 3.-4.
    if (index_ == 0) return true;
    // 5.-7.
    token_type previous = safe_token(index_ - 1).type;
    // A "?" that is not a plain character token modifies what comes before it. After a name,
    // regexp, group close or "*" it belongs to that part, so in ":id?" it keeps the parameter
    // optional. After anything else it starts the search.
    return !(previous == token_type::name || previous == token_type::regexp || previous == token_type::close ||
             previous == token_type::asterisk);
  }

  // URL Pattern Standard, 1.6 Constructor string parsing, "is a hash prefix":
  // https://urlpattern.spec.whatwg.org/#is-a-hash-prefix
  bool is_hash_prefix() const { return is_char(index_, "#"); }

  // URL Pattern Standard, 1.6 Constructor string parsing, "make a component string":
  // https://urlpattern.spec.whatwg.org/#make-a-component-string
  std::string component_string() const {
    std::size_t start = safe_token(component_start_).index;
    std::size_t end = tokens_[index_].index;
    return std::string(input_.substr(start, end - start));
  }

  // Gives the init field that a state fills. init, authority and done hold no text and get null.
  std::optional<std::string>* slot(state s) {
    switch (s) {
      case state::protocol:
        return &result_.protocol;
      case state::username:
        return &result_.username;
      case state::password:
        return &result_.password;
      case state::hostname:
        return &result_.hostname;
      case state::port:
        return &result_.port;
      case state::pathname:
        return &result_.pathname;
      case state::search:
        return &result_.search;
      case state::hash:
        return &result_.hash;
      default:
        return nullptr;
    }
  }

  // URL Pattern Standard, 1.6 Constructor string parsing, "change state":
  // https://urlpattern.spec.whatwg.org/#change-state
  void change_state(state next, std::size_t skip) {
    // 1. (init, authority and done have no slot)
    if (auto* s = slot(state_)) *s = component_string();
    // 2.
    if (state_ != state::init && next != state::done) {
      auto among = [](state s, std::initializer_list<state> list) {
        for (state x : list)
          if (x == s) return true;
        return false;
      };
      // 2.1.
      if (among(state_, {state::protocol, state::authority, state::username, state::password}) &&
          among(next, {state::port, state::pathname, state::search, state::hash}) && !result_.hostname)
        result_.hostname = "";
      // 2.2.
      if (among(state_,
                {state::protocol, state::authority, state::username, state::password, state::hostname, state::port}) &&
          among(next, {state::search, state::hash}) && !result_.pathname)
        result_.pathname = special_scheme_ ? "/" : "";
      // 2.3.
      if (among(state_, {state::protocol, state::authority, state::username, state::password, state::hostname,
                         state::port, state::pathname}) &&
          next == state::hash && !result_.search)
        result_.search = "";
    }
    // 3.-6.
    state_ = next;
    // The skip moves past the separator, so component_start_ points at the first token of the new
    // component. increment_ 0 keeps the loop from stepping again in this pass.
    index_ += skip;
    component_start_ = index_;
    increment_ = 0;
  }

  // URL Pattern Standard, 1.6 Constructor string parsing, "rewind": https://urlpattern.spec.whatwg.org/#rewind
  void rewind() {
    // The current component is re-read from its first token under a new state. increment_ 0 stops
    // the loop's own step from passing that token.
    index_ = component_start_;
    increment_ = 0;
  }
  // URL Pattern Standard, 1.6 Constructor string parsing, "rewind and set state":
  // https://urlpattern.spec.whatwg.org/#rewind-and-set-state
  void rewind_and_set(state s) {
    rewind();
    state_ = s;
  }

  // URL Pattern Standard, 1.6 Constructor string parsing, "compute protocol matches a special scheme flag":
  // https://urlpattern.spec.whatwg.org/#compute-protocol-matches-a-special-scheme-flag
  result<bool> compute_special_scheme_flag() {
    // The protocol text goes through the full component compiler with protocol canonicalization,
    // so a pattern such as "http{s}?" is judged by matching, not by comparing text.
    ZS_TRY(protocol, url_pattern_component::compile(component_string(), canonicalize_protocol, default_options()));
    special_scheme_ = protocol_component_matches_special_scheme(**protocol);
    return special_scheme_;
  }

  std::string_view input_;
  std::vector<token> tokens_;
  url_pattern_init result_;
  // component_start_ is the token index where the current component began, and index_ is the token
  // being read. increment_ is how far the loop steps after a pass: 1 by default, 0 after a state
  // change or rewind.
  std::size_t component_start_ = 0, index_ = 0, increment_ = 1;
  // group_depth_ counts group openings not yet closed; bracket_depth_ counts "[" minus "]" seen in
  // the hostname state.
  int group_depth_ = 0, bracket_depth_ = 0;
  // special_scheme_ is set only when a ":" ends the protocol; until then it is false.
  bool special_scheme_ = false;
  state state_ = state::init;
};

}  // namespace

// URL Pattern Standard, 1.6 Constructor string parsing, "parse a constructor string":
// https://urlpattern.spec.whatwg.org/#parse-a-constructor-string
result<url_pattern_init> parse_constructor_string(std::string_view input) {
  // 1.
  ZS_TRY(tokens, tokenize(input, tokenize_policy::lenient));
  // The tokens are moved into the parser. The parser and its view of input live only for this
  // call.
  constructor_parser parser(input, std::move(*tokens));
  // 2.-4.
  return parser.run();
}

}  // namespace zs::urlpattern_detail
