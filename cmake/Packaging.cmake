# The Debian package of pbroj, made with `cpack -G DEB` in the build directory. It holds what
# `cmake --install` puts under /usr and depends on the Debian packages the program needs at
# run time: the shared libraries it links (found by dpkg-shlibdeps) and the two it only loads.

set(CPACK_PACKAGE_NAME pbroj)
set(CPACK_PACKAGE_VENDOR "Brelkom")
set(CPACK_PACKAGE_CONTACT "pbroj <pbroj@brelkom.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lookup tool for Serbian postal numbers")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Kodavir - Brelkom - Varnok shows the built-in directory of the 1516 post\n"
  "offices of Serbia (postal number, place and municipality) in one window.\n"
  "Typing the beginning of a postal number, a place or a municipality jumps to\n"
  "the first matching entry; a click on a column title sorts the list by that\n"
  "column.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.brelkom.example/")

# The crash report names procedures and lines from the installed program's
# own line tables: nothing is stripped.
set(CPACK_STRIP_FILES OFF)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps (from dpkg-dev) turns the linked libraries into package names and versions.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded, not linked, so dpkg-shlibdeps cannot see them: Qt's X11 platform plugin and the
# font that every layout of the window is measured in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
# Qt's Wayland platform, for a Wayland session without XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

include(CPack)
