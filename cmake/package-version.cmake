# Read by cpack when it packages: the version this build's programs print.
if(EXISTS "${CPACK_KESTRO_VERSION_FILE}")
  file(READ "${CPACK_KESTRO_VERSION_FILE}" CPACK_PACKAGE_VERSION)
  string(STRIP "${CPACK_PACKAGE_VERSION}" CPACK_PACKAGE_VERSION)
  set(CPACK_DEBIAN_PACKAGE_VERSION "${CPACK_PACKAGE_VERSION}")
else()
  message(FATAL_ERROR "no ${CPACK_KESTRO_VERSION_FILE}: build before packaging")
endif()
