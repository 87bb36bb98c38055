# The Debian package, built by scripts/package with CPack.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR BRANTEL)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "notifies you of new documents and events on your office devices")
set(CPACK_PACKAGE_DESCRIPTION "Orvane watches the accounts you use on networked office devices with the
Quexhall document service and shows every new document or event with a tray
icon, popups or desktop notifications and an event log viewer. It also runs
without windows, writing the events as JSON lines.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "BRANTEL Orvane team <orvane@brantel.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time rather than linked: the SVG icon plugin, the Wayland platform plugin (without it
# Qt falls back to Xwayland, where a popup window can neither be placed nor kept above the others) and
# the opener of documents and pages.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-wayland, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
