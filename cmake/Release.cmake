# The release: the man page next to the program, and a Debian package built by
# CPack from the same install rules (cpack -G DEB in a build directory).

include(GNUInstallDirs)
install(FILES ${PROJECT_SOURCE_DIR}/noxel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME noxel)
set(CPACK_PACKAGE_VENDOR "Noxel design team")
set(CPACK_PACKAGE_CONTACT "Noxel design team <noxel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desk register for selling Internet access by the hour")
set(CPACK_PACKAGE_DESCRIPTION
    "Noxel records the customers of a shop that sells Internet access by the hour, stamps their In and Out times from the clock, works out the usage, the charge and the balance, and keeps a roster and a billing log as text files in the current directory.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The C++ runtime is linked in; the C library is the one shared dependency.
# dpkg-shlibdeps (from dpkg-dev) works out its version when it is there.
find_program(NOXEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOXEL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
endif()

include(CPack)
