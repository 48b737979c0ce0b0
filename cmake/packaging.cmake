# The Debian package (make package, or cpack in a build folder): the files the
# install rules put in place (packaging/), nothing else. Its dependencies are
# what dpkg-shlibdeps finds the program linked against; the only ones written
# here are the GStreamer decoders the service's pages play media with, as
# recommendations. It has no maintainer scripts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ZOLVI_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${ZOLVI_VERSION})
set(CPACK_PACKAGE_VENDOR ${ZOLVI_PACKAGE_AUTHORS})
set(CPACK_PACKAGE_CONTACT ${ZOLVI_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${ZOLVI_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION ${ZOLVI_PACKAGE_LONG_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZOLVI_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-libav, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Only the binary package: the repository is its own source.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
