# The Debian package, built by CPack from what `cmake --install` installs:
#   cpack --preset default      (or, in build/default: cpack -G DEB)
# writes build/default/vexor-advert_<version>_amd64.deb. Its dependencies are worked out from the
# programs by dpkg-shlibdeps; its files belong to root; the programs are stripped; the show is in
# /usr/games, as Debian's games are.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexor-advert)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "vexor-advert maintainers")
set(CPACK_PACKAGE_CONTACT "${VEXOR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-running advertisement show of the VEXOR-BBS bulletin board")
# The long description as dpkg shows it (CPack puts the summary above it); read here rather than
# by CPack, which escapes its apostrophes for other generators.
file(READ ${PROJECT_SOURCE_DIR}/packaging/description.txt longDescription)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${longDescription}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debianLayout.cmake)
set(CPACK_VEXOR_STRIP "${CMAKE_STRIP}")
set(CPACK_VEXOR_SOURCE_DIR "${PROJECT_SOURCE_DIR}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VEXOR_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VEXOR_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libsixel is loaded only when the terminal takes sixel images, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsixel1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
