// What the launcher says to the user on the service's pages' behalf, in the
// launcher's language and in the style of its close question.
#pragma once
#include "window_shell/core/app/browser_texts.hpp"

namespace zolvi {

zs::browser_texts launcher_page_texts();

}  // namespace zolvi
