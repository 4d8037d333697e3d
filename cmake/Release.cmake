# The release: the man page, the copyright file and the changelog next to the
# program, and a Debian package built by CPack from the same install rules
# (cpack -G DEB in a build directory).

include(GNUInstallDirs)

set(NOXEL_MAINTAINER "Noxel design team <team@noxel.invalid>")
set(noxel_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(noxel_doc ${PROJECT_BINARY_DIR}/doc)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/LICENSE ${noxel_packaging}/changelog)

# The changelog's latest entry names the version being packed.
file(STRINGS ${noxel_packaging}/changelog noxel_changelog_top LIMIT_COUNT 1)
if(NOT noxel_changelog_top MATCHES "^noxel \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with version ${PROJECT_VERSION}: ${noxel_changelog_top}")
endif()

# The copyright file in Debian's machine-readable form: LICENSE's permission
# notice and disclaimer as the Expat licence text, each line indented by one
# space and each empty line written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE noxel_license)
string(FIND "${noxel_license}" "Permission is hereby granted" noxel_license_start)
if(noxel_license_start LESS 0)
  message(FATAL_ERROR "LICENSE does not hold the MIT permission notice")
endif()
string(SUBSTRING "${noxel_license}" ${noxel_license_start} -1 NOXEL_LICENSE_BODY)
string(STRIP "${NOXEL_LICENSE_BODY}" NOXEL_LICENSE_BODY)
string(REPLACE "\n\n" "\n.\n" NOXEL_LICENSE_BODY "${NOXEL_LICENSE_BODY}")
string(REPLACE "\n" "\n " NOXEL_LICENSE_BODY " ${NOXEL_LICENSE_BODY}")
configure_file(${noxel_packaging}/copyright.in ${noxel_doc}/copyright @ONLY)

# Manual pages and changelogs are installed compressed, as gzip -9n gives them:
# no name and no time stamp in the header, so a rebuild gives the same bytes.
find_program(NOXEL_GZIP gzip REQUIRED)
set(noxel_gzipped)
foreach(noxel_source IN ITEMS ${PROJECT_SOURCE_DIR}/noxel.1 ${noxel_packaging}/changelog)
  get_filename_component(noxel_name ${noxel_source} NAME)
  add_custom_command(OUTPUT ${noxel_doc}/${noxel_name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${noxel_source} ${noxel_doc}/${noxel_name}
    COMMAND ${NOXEL_GZIP} -9nf ${noxel_doc}/${noxel_name}
    DEPENDS ${noxel_source}
    COMMENT "Compressing ${noxel_name}"
    VERBATIM)
  list(APPEND noxel_gzipped ${noxel_doc}/${noxel_name}.gz)
endforeach()
add_custom_target(noxel_doc ALL DEPENDS ${noxel_gzipped})

install(FILES ${noxel_doc}/noxel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${noxel_doc}/copyright ${noxel_doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME noxel)
set(CPACK_PACKAGE_VENDOR "Noxel design team")
set(CPACK_PACKAGE_CONTACT "${NOXEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desk register for selling Internet access by the hour")
# One line of the package's extended description each, at most 78 characters
# (79 columns with the space that CPack puts in front).
set(CPACK_PACKAGE_DESCRIPTION [[
Noxel is the console program of a desk that sells Internet access by the
hour. The operator records customers as numbered entries, each a one-word
name stamped with an In time from the clock. When a customer leaves, Noxel
stamps the Out time, works out the usage on a 12-hour dial, asks for the rate
per hour and the payment, and shows the total charge and the balance.

Every change is written to two plain-text files in the current directory:
the roster data1.txt and the billing log data2.txt. Nothing else is read or
written, and no state is kept between runs.]])
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NOXEL_MAINTAINER}")
# dpkg-shlibdeps (dpkg-dev) works out the dependencies from the binary: with
# the C++ runtime linked in, that is the C library alone.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
