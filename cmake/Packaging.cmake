# The Debian package: `cpack -G DEB` in the build folder (./dev.sh package) makes
# morilo_<version>_<arch>.deb from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morilo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Morilo developers")
set(CPACK_PACKAGE_CONTACT "The Morilo developers <morilo@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/morilo/morilo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cost calculator for multi-channel pay-TV offers")
set(CPACK_PACKAGE_DESCRIPTION
"Morilo (モリロ計算機) works out what a multi-channel pay-TV offer costs.
The offer comes from a catalogue file: delivery services with basic fees,
the channels each one carries, packs and sets of channels, choose-N packs
and prices that depend on another pack. Tick the channels you want and the
services you accept, and Morilo lists the cheapest combinations of packs
and single channels that cover them, with every fee spelled out.
.
The package holds the Qt window program morilo, the command-line tool
morilo-cli and a sample catalogue. Each user's selection is kept in his
own data folder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Control files with the modes that Debian's policy gives, whatever the umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The window needs Qt 6 Widgets (its xcb platform plugin comes with libqt6gui6), a Japanese
# font and Qt's translations of its own texts. dpkg-shlibdeps, when present, derives the
# libraries with the versions the binaries need (Qt, the C and C++ run-time); without it the
# Qt libraries are named here.
find_program(MORILO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(MORILO_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-translations-l10n")
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libqt6widgets6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6core6 (>= 6.2), libxcb1, \
fonts-ipafont-gothic, qt6-translations-l10n")
endif()

include(CPack)
