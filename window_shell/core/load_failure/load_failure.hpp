// What a window shows when its page cannot be loaded: the shell's own page,
// in the product's language, naming the host and what went wrong, with a
// button that asks for the same address again. It is a plain document: no
// script, nothing fetched (its policy allows neither), so it shows whatever
// the network does, and a page can take nothing from it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zs {

enum class load_failure_kind {
  name_not_resolved,   // the host's name has no address (DNS)
  connection_refused,  // nothing answers on the host's port
  no_route,            // the host or its network cannot be reached
  timed_out,
  proxy,            // the proxy server could not be reached or refused the connection
  gateway,          // a proxy or gateway answered that it could not reach the host
  connection_lost,  // the connection ended before an answer
  tls_certificate,  // the host's certificate is not trusted: never passed over
  tls,              // the secure connection failed otherwise
  http_status,      // the host answered with an error and nothing to show
  network,          // any other failure of the network
};

// Why a certificate was not trusted, as far as the engine tells.
struct certificate_problems {
  bool unknown_authority = false;
  bool wrong_host = false;
  bool expired = false;
  bool not_yet_valid = false;
  bool revoked = false;
  bool insecure = false;
};

struct load_failure {
  std::string address;  // the address that failed
  load_failure_kind kind = load_failure_kind::network;
  std::optional<int> http_status;  // for gateway and http_status
  certificate_problems certificate;
  std::string detail;  // the engine's own text, shown small for whoever helps the user
};

// The host the page names: the address's host (with its port when it has
// one), or the address itself when it has none.
std::string load_failure_host(std::string_view address);

// The whole error page, UTF-8 HTML. Its only way out is a link to the
// failing address (the retry button); every text from outside is escaped.
std::string load_failure_page(const load_failure& failure);

// The page's headline and its sentence about the cause, for the tests and
// for a backend that shows them otherwise.
std::string load_failure_headline(const load_failure& failure);
std::string load_failure_cause(const load_failure& failure);

}  // namespace zs
