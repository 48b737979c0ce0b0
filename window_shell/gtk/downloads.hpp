// A web context's downloads, through core's download broker: refused ones
// are cancelled before anything is written; the others wait for the save
// dialog. WebKit writes into a file of ours beside the chosen one, which
// takes the chosen name only once the download is complete: WebKit deletes
// its destination when a download fails, also a file that was there before
// (with allow-overwrite off, a name already present fails with "file exists"
// and the old file is gone), so it is never given a file the user did not
// choose to lose.
#pragma once
#include <webkit2/webkit2.h>

namespace zs::gtk {

class page_services;

void attach_downloads(WebKitWebContext* context, page_services& services);

}  // namespace zs::gtk
