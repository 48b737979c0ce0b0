#include "window_shell/core/urlpattern/url_pattern.hpp"
// First cut: the compiler lands next; until then every pattern fails.
namespace zs {
// Every entry point returns the error "unsupported" without reading its arguments, so no
// url_pattern can be obtained through them.
result<url_pattern> parse_url_pattern(std::string_view, std::optional<std::string_view>, const url_pattern_options&) { return error{"unsupported"}; }
result<url_pattern> parse_url_pattern(const url_pattern_init&, const url_pattern_options&) { return error{"unsupported"}; }
result<url_pattern> make_url_pattern(const url_pattern_init&, const url_pattern_options&) { return error{"unsupported"}; }
result<url_pattern> parse_remote_page_pattern(std::string_view) { return error{"unsupported"}; }
}
