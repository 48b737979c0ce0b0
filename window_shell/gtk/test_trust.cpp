#include "window_shell/gtk/test_trust.hpp"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace zs::gtk {

#ifdef ZOLVI_TEST_BUILD
void trust_test_authority(WebKitWebContext* context) {
  const char* file = std::getenv("ZOLVI_TEST_CA_FILE");
  if (!file || !*file) return;
  GError* failure = nullptr;
  GTlsCertificate* certificate = g_tls_certificate_new_from_file(file, &failure);
  if (!certificate) {
    std::fprintf(stderr, "test certificate %s not loaded: %s\n", file, failure->message);
    g_error_free(failure);
    return;
  }
  const char* hosts = std::getenv("ZOLVI_TEST_CA_HOSTS");
  std::stringstream list(hosts && *hosts ? hosts : "127.0.0.1,localhost");
  for (std::string host; std::getline(list, host, ',');)
    if (!host.empty()) webkit_web_context_allow_tls_certificate_for_host(context, certificate, host.c_str());
  g_object_unref(certificate);
}
#else
void trust_test_authority(WebKitWebContext*) {}
#endif

}  // namespace zs::gtk
