# The Debian package: `make package` (or `cpack -G DEB` in the build folder).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "The Quorvane developers")
set(CPACK_PACKAGE_CONTACT "The Quorvane developers <developers@quorvane.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Debian wants the long description in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Type four numbers for each duelist (combat parameter, firearm points,
cold-weapon points and cuirass protection), choose the duel type (pistols,
cold arms or mixed) and press one button: Quorvane throws the dice move by
move and writes one move log per duelist, a single line each, ready to paste
into the forum. Before a duel it can also show the duel's odds with fair dice.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://quorvane.org/")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's font (Wine's free Tahoma), Qt's SQLite driver for the journal
# (a plugin, which no library names), and the browser opener for the link.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)

include(CPack)
