// The folders where the web views keep what they store (cookies, local
// storage, IndexedDB, caches): the user's alone, whatever the umask.
#pragma once
#include <string>

#include "window_shell/core/app/status.hpp"

namespace zs::gtk {

// Makes the folder, with the folders above it that are missing, 0700, or
// narrows the one that is there to 0700, before the web engine writes into
// it. What an earlier run left inside loses every right of group and others
// (links are not followed). A failure when the folder cannot be made, is not
// a folder, or is not this user's to narrow.
status make_private_folder(const std::string& path);

// Makes an empty file 0600 where a store of the engine's will be, when there
// is none yet. SQLite keeps the mode of an existing database file and gives
// its journals the same, so the store is the user's from its first byte.
status make_private_file(const std::string& path);

}  // namespace zs::gtk
