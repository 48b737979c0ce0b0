# Settings fixed when the program is built. Defaults use the reserved domain
# zolvi.example, so no build talks to a host we do not own unless told to.
set(ZOLVI_CLIENT_KEY "00000000000000000000000000000000" CACHE STRING
    "Client key handed to the service's pages (32 lowercase hexadecimal digits)")
set(ZOLVI_CONFIG_HOST "config.zolvi.example" CACHE STRING
    "Host that serves the remote configuration file (host[:port])")
set(ZOLVI_SIGNUP_URL "https://www.zolvi.example/invite/000000" CACHE STRING
    "Sign-up address used when the remote configuration names none")
set(ZOLVI_REMOTE_PAGE_PATTERNS "https://*.zolvi.example" CACHE STRING
    "URL patterns of the service's remote pages (a CMake list)")
option(ZOLVI_TEST_BUILD "Compile in what only tests may use" OFF)
# The launcher alone (make run, make package) leaves out every test, benchmark
# and the Windows cross build; make test builds them all.
option(ZOLVI_BUILD_TESTS "Build the tests, the benchmarks and the Windows cross build" ON)

if(NOT ZOLVI_CLIENT_KEY MATCHES "^[0-9a-f]+$")
  message(FATAL_ERROR "ZOLVI_CLIENT_KEY must be lowercase hexadecimal digits, got \"${ZOLVI_CLIENT_KEY}\"")
endif()
string(LENGTH "${ZOLVI_CLIENT_KEY}" _zolvi_key_length)
if(NOT _zolvi_key_length EQUAL 32)
  message(FATAL_ERROR "ZOLVI_CLIENT_KEY must have exactly 32 digits, got ${_zolvi_key_length}")
endif()
if(NOT ZOLVI_CONFIG_HOST MATCHES "^[A-Za-z0-9.-]+(:[0-9]+)?$")
  message(FATAL_ERROR "ZOLVI_CONFIG_HOST must be a host name with an optional port, got \"${ZOLVI_CONFIG_HOST}\"")
endif()
if(NOT ZOLVI_SIGNUP_URL MATCHES "^https?://[^ \"]+$")
  message(FATAL_ERROR "ZOLVI_SIGNUP_URL must be an http or https address, got \"${ZOLVI_SIGNUP_URL}\"")
endif()
if(ZOLVI_REMOTE_PAGE_PATTERNS STREQUAL "")
  message(FATAL_ERROR "ZOLVI_REMOTE_PAGE_PATTERNS must name at least one pattern")
endif()
foreach(_zolvi_pattern IN LISTS ZOLVI_REMOTE_PAGE_PATTERNS)
  if(_zolvi_pattern MATCHES "[\"\\\\]" OR _zolvi_pattern STREQUAL "")
    message(FATAL_ERROR "ZOLVI_REMOTE_PAGE_PATTERNS: unusable pattern \"${_zolvi_pattern}\"")
  endif()
endforeach()

# One generated header carries the settings into C++; the front-end build gets
# the same values through its environment (see frontend/).
set(ZOLVI_REMOTE_PAGE_PATTERNS_CXX "")
foreach(_zolvi_pattern IN LISTS ZOLVI_REMOTE_PAGE_PATTERNS)
  string(APPEND ZOLVI_REMOTE_PAGE_PATTERNS_CXX "    \"${_zolvi_pattern}\",\n")
endforeach()
if(ZOLVI_TEST_BUILD)
  set(ZOLVI_TEST_BUILD_CXX true)
else()
  set(ZOLVI_TEST_BUILD_CXX false)
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/build_settings.hpp.in
               ${CMAKE_BINARY_DIR}/generated/zolvi/build_settings.hpp @ONLY)
add_library(zolvi_build_settings INTERFACE)
target_include_directories(zolvi_build_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
add_library(zolvi::build_settings ALIAS zolvi_build_settings)
