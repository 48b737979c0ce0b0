// Which cookies the web views keep and send.
//
// The service's pages were written for the platform's web view on Windows
// (Chromium's), and they call their API on sibling hosts of the service's
// own site with credentials. Chromium keeps and sends the cookies of such an
// answer, and by default those of other sites too, within the SameSite rules:
// a cookie goes to another site only when its site marked it SameSite=None
// and Secure. The web views keep the same rule, no wider: SameSite and Secure
// stay enforced, and nothing else about cookies changes.
//
// A rule that refused other sites' cookies would not be narrower here but
// wrong: it rests on telling sites apart by the public suffix list, and a
// host under a suffix the list does not know (the service's reserved test
// domain, an installation under a private domain) has no site at all on
// WebKitGTK, so its sibling hosts count as other sites and the service's own
// cookies are lost.
#pragma once

namespace zs {

enum class other_site_cookies {
  kept,     // within the SameSite rules
  refused,  // only the top page's site keeps and sends cookies
};

inline constexpr other_site_cookies web_view_other_site_cookies = other_site_cookies::kept;

}  // namespace zs
