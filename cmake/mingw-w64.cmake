# Cross build for 64-bit Windows with Debian's MinGW-w64 (POSIX thread model, so
# std::thread works), linked statically so the programs run under Wine or on
# Windows without the compiler's run-time DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZOLVI_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZOLVI_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZOLVI_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZOLVI_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZOLVI_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# pkg-config must not hand the host's libraries to the cross compiler: with this
# search path a native-only library is reported missing instead of half-found.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${ZOLVI_MINGW_TRIPLET}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# nlohmann/json is headers only and the same for every target, but its package
# points at the host's /usr/include, which must never reach the cross compiler.
# A folder holding only that library stands in for it.
if(CMAKE_BINARY_DIR AND NOT CMAKE_BINARY_DIR MATCHES "/CMakeFiles/CMakeScratch/"
   AND NOT CMAKE_BINARY_DIR MATCHES "/CMakeFiles/CMakeTmp")
  set(_zolvi_json_root ${CMAKE_BINARY_DIR}/cross-packages)
  if(NOT EXISTS ${_zolvi_json_root}/include/nlohmann/json.hpp AND EXISTS /usr/include/nlohmann/json.hpp)
    file(MAKE_DIRECTORY ${_zolvi_json_root}/include)
    file(CREATE_LINK /usr/include/nlohmann ${_zolvi_json_root}/include/nlohmann SYMBOLIC)
  endif()
  file(WRITE ${_zolvi_json_root}/nlohmann_json/nlohmann_jsonConfig.cmake
"if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES \"${_zolvi_json_root}/include\")
endif()
set(nlohmann_json_FOUND TRUE)
")
  file(WRITE ${_zolvi_json_root}/nlohmann_json/nlohmann_jsonConfigVersion.cmake
"set(PACKAGE_VERSION 3)
set(PACKAGE_VERSION_COMPATIBLE TRUE)
")
  set(nlohmann_json_DIR ${_zolvi_json_root}/nlohmann_json CACHE PATH "" FORCE)
endif()

# Which folders a cross build compiles: the native libraries (ICU, PCRE2,
# brotli, GTK, WebKitGTK) have no MinGW builds, so only folders that need none
# of them are listed. Add a folder here once it builds for Windows.
set(ZOLVI_WINDOWS_FOLDERS
    window_shell/core/base
    window_shell/core/arguments
    window_shell/core/glob
    window_shell/core/assets
    window_shell/core/dialog
    window_shell/core/opener
    window_shell/win32
    src/guard
    window_shell/core/gate
    context/catalogue
    context/icons
    context/resources
    tests/win)
