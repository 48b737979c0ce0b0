// Which failures of the engine give the error page, and as what: the errors
// WebKitGTK hands to load-failed, as it hands them (seen on this machine:
// "Could not connect to 127.0.0.1: Connection refused" is g-io-error 39,
// "Error resolving ..." g-resolver-error 0, a tunnel a proxy refused a
// response of its status and nothing to show, then WebKitPolicyError 102).
#include <gtest/gtest.h>

#include <optional>

#include "window_shell/gtk/load_failure.hpp"

namespace {

using zs::load_failure_kind;
using zs::gtk::seen_response;

// Turns the kind classify_load_failure gave into the text the table rows hold, so a mismatch
// prints readable names; an empty optional, meaning no failure, becomes "none".
const char* name(std::optional<load_failure_kind> kind) {
  if (!kind) return "none";
  switch (*kind) {
    case load_failure_kind::name_not_resolved:
      return "name_not_resolved";
    case load_failure_kind::connection_refused:
      return "connection_refused";
    case load_failure_kind::no_route:
      return "no_route";
    case load_failure_kind::timed_out:
      return "timed_out";
    case load_failure_kind::proxy:
      return "proxy";
    case load_failure_kind::gateway:
      return "gateway";
    case load_failure_kind::connection_lost:
      return "connection_lost";
    case load_failure_kind::tls_certificate:
      return "tls_certificate";
    case load_failure_kind::tls:
      return "tls";
    case load_failure_kind::http_status:
      return "http_status";
    // network breaks out to the final return instead of returning here, so any value the switch
    // does not list also reads as "network".
    case load_failure_kind::network:
      break;
  }
  return "network";
}

// Each row feeds one engine error, with or without the last response seen, through
// classify_load_failure and compares the kind by name; a "none" row expects no failure at all,
// which leaves the load to WebKit.
TEST(load_failure_pages, network_failures_give_the_error_page_and_what_is_no_failure_keeps_webkits_way) {
  struct row {
    GQuark domain;
    int code;
    // The response seen before the failure, empty when there was none; rows that have one check
    // the failure's http_status, the others its detail.
    std::optional<seen_response> last;
    const char* kind;
  };
  // Status 502 with both flags false gives "gateway"; the rows below show that setting either flag
  // turns the same kind of status into "none".
  const seen_response refused_tunnel{502, false, false};
  // Cancellation in either domain, the other WebKit network and policy errors, and the policy
  // error with no response or a flagged one all give "none".
  const row rows[] = {
      {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, {}, "name_not_resolved"},
      {G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, {}, "name_not_resolved"},
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, {}, "connection_refused"},
      {G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, {}, "no_route"},
      {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, {}, "no_route"},
      {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, {}, "timed_out"},
      {G_IO_ERROR, G_IO_ERROR_PROXY_FAILED, {}, "proxy"},
      {G_IO_ERROR, G_IO_ERROR_PROXY_NEED_AUTH, {}, "proxy"},
      {G_IO_ERROR, G_IO_ERROR_PARTIAL_INPUT, {}, "connection_lost"},  // "Connection terminated unexpectedly"
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, {}, "connection_lost"},
      {G_IO_ERROR, G_IO_ERROR_FAILED, {}, "network"},
      {G_IO_ERROR, G_IO_ERROR_CANCELLED, {}, "none"},
      {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, {}, "tls_certificate"},
      {G_TLS_ERROR, G_TLS_ERROR_HANDSHAKE, {}, "tls"},
      {SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS, {}, "network"},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, {}, "network"},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, {}, "none"},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, {}, "none"},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST, {}, "none"},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI, {}, "none"},
      // The load ended because its answer was not shown.
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, refused_tunnel, "gateway"},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE,
       seen_response{503, false, false}, "gateway"},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE,
       seen_response{404, false, false}, "http_status"},
      // A download, a page shown all the same, or an error page of the host's
      // own are not the shell's to replace.
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE,
       seen_response{200, false, true}, "none"},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE,
       seen_response{500, false, true}, "none"},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE,
       seen_response{502, true, false}, "none"},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, {}, "none"},
  };
  for (const row& r : rows) {
    // Every error carries the same text, so rows without a response can check it comes through
    // unchanged as the detail.
    GError* error = g_error_new_literal(r.domain, r.code, "engine text");
    const auto failure = zs::gtk::classify_load_failure("https://chat.zolvi.example/", error, r.last);
    // Wrapping failure->kind in an optional lets name() print "none" when no failure came; the
    // domain name and code identify the row that failed.
    EXPECT_STREQ(name(failure ? std::optional(failure->kind) : std::nullopt), r.kind)
        << g_quark_to_string(r.domain) << " " << r.code;
    if (failure) {
      EXPECT_EQ(failure->address, "https://chat.zolvi.example/");
      if (r.last) {
        // With a response the page carries its status, for example 503 for the second gateway row
        // and 404 for the http_status row.
        EXPECT_EQ(failure->http_status, std::optional<int>(r.last->status));
      } else {
        EXPECT_EQ(failure->detail, "engine text");
      }
    }
    g_error_free(error);
  }
  // A null error with no response gives no failure.
  EXPECT_FALSE(zs::gtk::classify_load_failure("https://chat.zolvi.example/", nullptr, {}));
}

TEST(load_failure_pages, the_reasons_a_certificate_is_not_trusted_are_named) {
  // Three flags are combined into one value; each set bit must raise its own field while the three
  // unset ones stay false.
  const auto p = zs::gtk::certificate_problems_of(
      GTlsCertificateFlags(G_TLS_CERTIFICATE_UNKNOWN_CA | G_TLS_CERTIFICATE_BAD_IDENTITY | G_TLS_CERTIFICATE_EXPIRED));
  EXPECT_TRUE(p.unknown_authority && p.wrong_host && p.expired);
  EXPECT_FALSE(p.not_yet_valid || p.revoked || p.insecure);
}

}  // namespace
