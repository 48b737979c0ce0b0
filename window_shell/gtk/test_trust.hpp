// In a test build only, for a web context:
// - trust the throwaway certificate named by ZOLVI_TEST_CA_FILE for the hosts
//   in ZOLVI_TEST_CA_HOSTS (comma-separated, "127.0.0.1,localhost" when unset);
// - when ZOLVI_TEST_PROXY is set (an address such as http://127.0.0.1:41234),
//   send every http and https request of its web views through that proxy, so
//   a stand-in service on loopback can answer for the real host names.
// A normal build reads none of these.
#pragma once
#include <webkit2/webkit2.h>

namespace zs::gtk {

void trust_test_authority(WebKitWebContext* context);

}  // namespace zs::gtk
