// UTF-8 to UTF-16, for the texts that Windows takes as wide strings. Kept free
// of system headers so the same conversion serves every platform's code.
#pragma once
#include <string>
#include <string_view>

namespace zs::win32 {

// Characters beyond the basic plane become surrogate pairs. Malformed input is
// not an error: each maximal ill-formed subsequence becomes U+FFFD, as the
// Encoding standard's decoder does.
std::u16string to_utf16(std::string_view text);

// The same units as wchar_t, which is 16 bits wide on Windows.
#ifdef _WIN32
std::wstring to_wide(std::string_view text);
#endif

}  // namespace zs::win32
