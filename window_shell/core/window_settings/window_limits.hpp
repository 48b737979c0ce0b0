// How large a window a page may ask for, where it may put it and how far it
// may zoom its page. A page's numbers go straight to the windowing system and
// the web engine, which allocate by them: a window of 40000 × 40000 took
// gigabytes, and a zoom of 1e308 made the web process grow without end while
// the program stopped answering. The limits are fixed, not taken from the
// monitors, so that a call means the same on every machine and with every
// arrangement of monitors; they lie well beyond any real monitor.
//
//   sizes (width, height, their smallest and largest values): 0 to 16384
//     pixels per side, logical (a physical size is held to the same number
//     in physical pixels, which is no more in logical ones);
//   positions (x, y): -32768 to 32768;
//   zoom factors: 0.1 to 10.
//
// Ends included; a number that is not finite is never within them.
//
// Texts of a page go the same way: a title becomes a property of the X
// window, and the X server refuses a request past its size, which GDK takes
// as the end of the program (a 20 MB window title closed every window). The
// limits lie far beyond any text a page of ours shows, and are counted in
// bytes of UTF-8, so every script fits the same number of times:
//
//   labels (of windows and web views): 1 to 1024; window class names: at
//     most 1024;
//   titles (of windows and dialogs), a dialog's button labels and the names
//     of its file filters: at most 4096 (a browser shows no longer title);
//   a dialog's message: at most 65536;
//   addresses (a window's page): at most 2 MiB, the longest address a
//     browser takes;
//   a file dialog's starting path: at most 4096 (PATH_MAX);
//   a file dialog's filters: at most 256, each with at most 256 extensions
//     of at most 1024 bytes.
#pragma once
#include <cstddef>
#include <string_view>

namespace zs::window_limits {

inline constexpr double max_size = 16384;
inline constexpr double max_position = 32768;
inline constexpr double min_zoom = 0.1;
inline constexpr double max_zoom = 10;

// What a refusal says it expected ("invalid value: FOUND, expected WHAT").
inline constexpr std::string_view expect_size = "a size from 0 to 16384";
inline constexpr std::string_view expect_position = "a position from -32768 to 32768";
inline constexpr std::string_view expect_zoom = "a zoom factor from 0.1 to 10";

// The comparisons are false for NaN, so it falls outside every range.
constexpr bool is_size(double value) { return value >= 0 && value <= max_size; }
constexpr bool is_position(double value) { return value >= -max_position && value <= max_position; }
constexpr bool is_zoom(double value) { return value >= min_zoom && value <= max_zoom; }

inline constexpr std::size_t max_label_bytes = 1024;
inline constexpr std::size_t max_title_bytes = 4096;
inline constexpr std::size_t max_message_bytes = 65536;
inline constexpr std::size_t max_address_bytes = 2 * 1024 * 1024;
inline constexpr std::size_t max_path_bytes = 4096;
inline constexpr std::size_t max_file_filters = 256;  // also extensions in one filter

// What a refusal says it expected ("invalid length FOUND, expected WHAT").
inline constexpr std::string_view expect_label = "a label of 1 to 1024 bytes";
inline constexpr std::string_view expect_class_name = "a class name of at most 1024 bytes";
inline constexpr std::string_view expect_title = "a text of at most 4096 bytes";
inline constexpr std::string_view expect_message = "a text of at most 65536 bytes";
inline constexpr std::string_view expect_address = "an address of at most 2097152 bytes";
inline constexpr std::string_view expect_path = "a path of at most 4096 bytes";
inline constexpr std::string_view expect_filters = "at most 256 filters";
inline constexpr std::string_view expect_extensions = "at most 256 extensions";
inline constexpr std::string_view expect_extension = "an extension of at most 1024 bytes";

constexpr bool is_label_length(std::size_t bytes) { return bytes >= 1 && bytes <= max_label_bytes; }

}  // namespace zs::window_limits
