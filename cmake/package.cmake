# `make package` (cpack -G DEB): kestro_<version>_<arch>.deb with everything
# `cmake --install` puts under the prefix, installed under /usr. The version
# is read at packaging time from the build's kestro_version.txt
# (cmake/package-version.cmake), so the package and `kestro --version` agree.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestro)
set(CPACK_PACKAGE_VENDOR "The KESTRO developers")
set(CPACK_PACKAGE_CONTACT "The KESTRO developers <${KESTRO_CONTACT}>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/package-version.cmake)
set(CPACK_KESTRO_VERSION_FILE ${CMAKE_BINARY_DIR}/kestro_version.txt)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KESTRO_HOMEPAGE})
# Dependencies from the shared libraries the binaries need (dpkg-shlibdeps,
# which finds the private ones through their $ORIGIN RPATH). Qt's platform
# plugins are loaded at run time, so no library names them: without them no
# window opens.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Dialog layouts are measured in Liberation Sans (Arial's metrics).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "patch editor for Roland JV-80, JV-880, JV-90 and JV-1000")
# The long description; cpack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "KESTRO fetches the synthesizer's temporary patch over MIDI System Exclusive,
shows it in a mixer and six editors per tone (TVA, TVF, Pitch, LFO,
Expressivity, Waveform), sends every edit to the instrument at once, and
reads and writes .SYX patch files.

The package also holds kestro-cli, for patch transfers and file checks from
the command line, and jvsim, a simulated instrument on ALSA or JACK MIDI
ports for trying the editor without hardware.")

include(CPack)
