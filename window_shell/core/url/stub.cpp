#include "window_shell/core/url/url.hpp"
// First cut: the parser lands next; until then every parse fails.
namespace zs {
result<url> parse_url(std::string_view, const url*) { return error{"unsupported"}; }
result<url> parse_url(std::string_view, std::string_view) { return error{"unsupported"}; }
}
