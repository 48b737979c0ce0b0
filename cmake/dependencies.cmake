# Everything the build takes from the system, found in one place. Each library
# comes as an imported target under a namespace (PkgConfig::X, GTest::, X11::,
# ...) and each program as an imported executable, so the folders link and run
# them by name and never search for anything themselves.
#
# A Windows cross build compiles only the backend-neutral pieces and the win32
# layer (cmake/mingw-w64.cmake), so it looks for nothing beyond what those use.

# A program found on the build host, as an imported executable: commands and
# tests name the target, and a missing optional program leaves no target.
function(zolvi_imported_program target variable)
  if(${variable} AND NOT TARGET ${target})
    add_executable(${target} IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${${variable}})
  endif()
endfunction()

# Headers only; a cross build gets a folder holding just this library from its
# toolchain file.
find_package(nlohmann_json 3 REQUIRED)

if(ZOLVI_WINDOWS)
  return()
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Libraries.
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
pkg_check_modules(BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
# The print dialog of the platform (GtkPrintUnixDialog), part of GTK's own package.
pkg_check_modules(GTK3_UNIX_PRINT REQUIRED IMPORTED_TARGET gtk+-unix-print-3.0)
pkg_check_modules(WEBKITGTK REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
find_package(X11 REQUIRED)

# Tests and benchmarks, only in a build that has them. The benchmarks are
# optional: without the library their folders add nothing.
if(ZOLVI_BUILD_TESTS)
  find_package(GTest REQUIRED)
  find_package(benchmark QUIET)
  include(GoogleTest)
endif()

# Programs the build and the tests run.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(ZOLVI_NODE node REQUIRED)
find_program(ZOLVI_NPM npm REQUIRED)
find_program(ZOLVI_NPX npx REQUIRED)
zolvi_imported_program(Node::node ZOLVI_NODE)
zolvi_imported_program(Node::npm ZOLVI_NPM)
zolvi_imported_program(Node::npx ZOLVI_NPX)
# The format check of the C++ files (.clang-format); its output depends on the
# version, so it is the distribution's.
find_program(ZOLVI_CLANG_FORMAT clang-format REQUIRED)
zolvi_imported_program(Format::clang_format ZOLVI_CLANG_FORMAT)
# The C++ lint of make test (.clang-tidy); like the format check, the distribution's.
find_program(ZOLVI_CLANG_TIDY clang-tidy REQUIRED)
zolvi_imported_program(Tidy::clang_tidy ZOLVI_CLANG_TIDY)

# The change log's compression (packaging/), and what the install and package
# tests run on the result. The tests' programs are optional: without them those
# tests report what is missing.
find_program(ZOLVI_GZIP gzip REQUIRED)
zolvi_imported_program(Gzip::gzip ZOLVI_GZIP)
find_program(ZOLVI_DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(ZOLVI_APPSTREAMCLI appstreamcli)
find_program(ZOLVI_LINTIAN lintian)
find_program(ZOLVI_DPKG_DEB dpkg-deb)
find_program(ZOLVI_DPKG_SHLIBDEPS dpkg-shlibdeps)
zolvi_imported_program(Desktop::desktop_file_validate ZOLVI_DESKTOP_FILE_VALIDATE)
zolvi_imported_program(AppStream::appstreamcli ZOLVI_APPSTREAMCLI)
zolvi_imported_program(Debian::lintian ZOLVI_LINTIAN)
zolvi_imported_program(Debian::dpkg_deb ZOLVI_DPKG_DEB)
zolvi_imported_program(Debian::dpkg_shlibdeps ZOLVI_DPKG_SHLIBDEPS)

# What the Windows pieces' tests need to cross-build and run under Wine. They
# are optional: without them those tests report what is missing.
find_program(ZOLVI_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(ZOLVI_MINGW_WINDRES x86_64-w64-mingw32-windres)
find_program(ZOLVI_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine)
find_program(ZOLVI_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine /usr/lib64/wine)
find_program(ZOLVI_XVFB Xvfb)
zolvi_imported_program(MinGW::cxx ZOLVI_MINGW_CXX)
zolvi_imported_program(MinGW::windres ZOLVI_MINGW_WINDRES)
zolvi_imported_program(Wine::wine64 ZOLVI_WINE64)
zolvi_imported_program(Wine::wineserver ZOLVI_WINESERVER)
zolvi_imported_program(Xvfb::Xvfb ZOLVI_XVFB)
