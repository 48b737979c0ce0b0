// In a test build only: trust the throwaway certificate named by
// ZOLVI_TEST_CA_FILE for the hosts in ZOLVI_TEST_CA_HOSTS (comma-separated,
// "127.0.0.1,localhost" when unset). A normal build reads nothing.
#pragma once
#include <webkit2/webkit2.h>

namespace zs::gtk {

void trust_test_authority(WebKitWebContext* context);

}  // namespace zs::gtk
