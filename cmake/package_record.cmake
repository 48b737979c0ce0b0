# The application's identity, package record and bundle icon list are written
# once, where the context builds them (context/app_context/build_app_context.cpp;
# the identifier in context/app_context/app_identifier.hpp, which the
# single-instance guard shares).
# The project's version, the Windows version block, the desktop entry, the
# AppStream file and the .deb take them from there, so the program and its
# package cannot tell two stories. A value that is no longer written the way
# read here stops the configuration instead of going stale.
#
# Sets ZOLVI_PRODUCT_NAME, ZOLVI_VERSION, ZOLVI_IDENTIFIER,
# ZOLVI_PACKAGE_DESCRIPTION, ZOLVI_PACKAGE_AUTHORS and ZOLVI_BUNDLE_ICON_SIZES
# (the square PNG sizes of the bundle icon list, "@2x" counted double).
set(ZOLVI_CONTEXT_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../context/app_context/build_app_context.cpp)
set(ZOLVI_IDENTIFIER_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../context/app_context/app_identifier.hpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZOLVI_CONTEXT_SOURCE} ${ZOLVI_IDENTIFIER_SOURCE})
file(READ ${ZOLVI_CONTEXT_SOURCE} _zolvi_context_text)
file(READ ${ZOLVI_IDENTIFIER_SOURCE} _zolvi_identifier_text)

# The one string literal of the statement `prefix "value"` in the context's
# source, or in the file SOURCE names (its text in TEXT).
function(zolvi_record_text variable prefix)
  cmake_parse_arguments(PARSE_ARGV 2 _arg "" "SOURCE;TEXT" "")
  if(NOT _arg_SOURCE)
    set(_arg_SOURCE ${ZOLVI_CONTEXT_SOURCE})
    set(_arg_TEXT "${_zolvi_context_text}")
  endif()
  string(REGEX MATCHALL "${prefix}\"[^\"\n]*\"" _found "${_arg_TEXT}")
  list(LENGTH _found _count)
  if(NOT _count EQUAL 1)
    message(FATAL_ERROR "package record: expected one `${prefix}\"...\"` in ${_arg_SOURCE}, "
                        "found ${_count}")
  endif()
  string(REGEX REPLACE "^${prefix}\"(.*)\"$" "\\1" _value "${_found}")
  set(${variable} "${_value}" PARENT_SCOPE)
endfunction()

zolvi_record_text(ZOLVI_PRODUCT_NAME "identity\\.product_name = ")
zolvi_record_text(ZOLVI_VERSION "identity\\.version = ")
zolvi_record_text(ZOLVI_IDENTIFIER "app_identifier = " SOURCE ${ZOLVI_IDENTIFIER_SOURCE}
                  TEXT "${_zolvi_identifier_text}")
if(NOT _zolvi_context_text MATCHES "identity\\.identifier = app_identifier;")
  message(FATAL_ERROR "package record: ${ZOLVI_CONTEXT_SOURCE} no longer sets the identity's identifier "
                      "from app_identifier")
endif()
zolvi_record_text(ZOLVI_PACKAGE_DESCRIPTION "package_description = ")
zolvi_record_text(ZOLVI_PACKAGE_AUTHORS "package_authors = ")
zolvi_record_text(_zolvi_package_name "package\\.name = ")
if(NOT _zolvi_package_name STREQUAL ZOLVI_PRODUCT_NAME)
  message(FATAL_ERROR "package record: its name \"${_zolvi_package_name}\" differs from the product name "
                      "\"${ZOLVI_PRODUCT_NAME}\"")
endif()
if(NOT ZOLVI_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "package record: the version \"${ZOLVI_VERSION}\" is not major.minor.patch")
endif()

set(ZOLVI_BUNDLE_ICON_SIZES "")
string(REGEX MATCHALL "\"icons/[0-9]+x[0-9]+(@2x)?\\.png\"" _zolvi_icons "${_zolvi_context_text}")
foreach(_zolvi_icon IN LISTS _zolvi_icons)
  string(REGEX MATCH "([0-9]+)x([0-9]+)(@2x)?" _ "${_zolvi_icon}")
  if(NOT CMAKE_MATCH_1 EQUAL CMAKE_MATCH_2)
    message(FATAL_ERROR "package record: the bundle icon ${_zolvi_icon} is not square")
  endif()
  set(_zolvi_size ${CMAKE_MATCH_1})
  if(CMAKE_MATCH_3)
    math(EXPR _zolvi_size "${_zolvi_size} * 2")
  endif()
  list(APPEND ZOLVI_BUNDLE_ICON_SIZES ${_zolvi_size})
endforeach()
list(REMOVE_DUPLICATES ZOLVI_BUNDLE_ICON_SIZES)
list(SORT ZOLVI_BUNDLE_ICON_SIZES COMPARE NATURAL)
if(NOT ZOLVI_BUNDLE_ICON_SIZES)
  message(FATAL_ERROR "package record: no PNG icon in the bundle icon list of ${ZOLVI_CONTEXT_SOURCE}")
endif()
