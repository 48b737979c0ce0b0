/*
 * In a test build, reads environment variables to trust a test certificate for the listed hosts
 * and to send the context's requests through a proxy. The two steps are independent, and each does
 * nothing when its variable is unset or empty. A normal build compiles trust_test_authority to an
 * empty function.
 */
#include "window_shell/gtk/test_trust.hpp"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "window_shell/gtk/glib_ownership.hpp"

namespace zs::gtk {

#ifdef ZOLVI_TEST_BUILD
namespace {

void trust_certificate(WebKitWebContext* context) {
  const char* file = std::getenv("ZOLVI_TEST_CA_FILE");
  if (!file || !*file) return;
  GError* failure = nullptr;
  gobject_ptr<GTlsCertificate> certificate(g_tls_certificate_new_from_file(file, &failure));
  // Wrapped in glib_error whether or not loading failed; its message is read only when no
  // certificate came back.
  glib_error failed(failure);
  if (!certificate) {
    std::fprintf(stderr, "test certificate %s not loaded: %s\n", file, failed->message);
    return;
  }
  const char* hosts = std::getenv("ZOLVI_TEST_CA_HOSTS");
  std::stringstream list(hosts && *hosts ? hosts : "127.0.0.1,localhost");
  // Empty items, as in "a,,b" or after a trailing comma, are skipped rather than passed to WebKit
  // as a host.
  for (std::string host; std::getline(list, host, ',');)
    if (!host.empty()) webkit_web_context_allow_tls_certificate_for_host(context, certificate.get(), host.c_str());
}

void route_through_test_proxy(WebKitWebContext* context) {
  const char* proxy = std::getenv("ZOLVI_TEST_PROXY");
  if (!proxy || !*proxy) return;
  WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(context);
  if (!manager) return;
  // No host is exempt: whatever a test page names ends at the stand-in, never
  // at a real address.
  WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy, nullptr);
  webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
  webkit_network_proxy_settings_free(settings);
}

}  // namespace

void trust_test_authority(WebKitWebContext* context) {
  trust_certificate(context);
  route_through_test_proxy(context);
}
#else
void trust_test_authority(WebKitWebContext*) {}
#endif

}  // namespace zs::gtk
