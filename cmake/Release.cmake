# The release: the man page, the copyright file and the changelog next to the
# program, for `cmake --install` and for CPack's formats. The Debian package is
# not among them: dpkg-buildpackage builds it from debian/.
#
# debian/ states each of these once. Its changelog is the one changelog, and
# its latest entry must name the project's version; its copyright file is the
# one statement of the licence, which LICENSE must repeat word for word; its
# control file gives the package's summary and maintainer.

include(GNUInstallDirs)

set(noxel_debian ${PROJECT_SOURCE_DIR}/debian)
set(noxel_doc ${PROJECT_BINARY_DIR}/doc)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/LICENSE ${noxel_debian}/changelog ${noxel_debian}/copyright ${noxel_debian}/control)

file(STRINGS ${noxel_debian}/changelog noxel_changelog_top LIMIT_COUNT 1)
string(REPLACE "." "\\." noxel_version_pattern "${PROJECT_VERSION}")
if(NOT noxel_changelog_top MATCHES "^noxel \\(${noxel_version_pattern}\\) ")
  message(FATAL_ERROR "debian/changelog does not begin with version ${PROJECT_VERSION}: ${noxel_changelog_top}")
endif()

# LICENSE is the copyright file's Expat licence as plain text: a title, the
# copyright line, then the licence with the copyright file's one-space indent
# and its " ." empty lines undone.
file(READ ${noxel_debian}/copyright noxel_copyright)
if(NOT noxel_copyright MATCHES "\nCopyright: ([^\n]+)\n")
  message(FATAL_ERROR "debian/copyright has no Copyright field")
endif()
set(noxel_holder "${CMAKE_MATCH_1}")
if(NOT noxel_copyright MATCHES "\nLicense: Expat\n(( [^\n]*\n)+)")
  message(FATAL_ERROR "debian/copyright has no Expat licence text")
endif()
string(REGEX REPLACE "(^|\n) " "\\1" noxel_license_text "${CMAKE_MATCH_1}")
string(REPLACE "\n.\n" "\n\n" noxel_license_text "${noxel_license_text}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE noxel_license)
if(NOT noxel_license STREQUAL "MIT License\n\nCopyright (c) ${noxel_holder}\n\n${noxel_license_text}")
  message(FATAL_ERROR "LICENSE does not repeat the copyright line and the Expat licence of debian/copyright")
endif()

# Manual pages and changelogs are installed compressed, as gzip -9n gives them:
# no name and no time stamp in the header, so a rebuild gives the same bytes.
find_program(NOXEL_GZIP gzip REQUIRED)
set(noxel_gzipped)
foreach(noxel_source IN ITEMS ${PROJECT_SOURCE_DIR}/noxel.1 ${noxel_debian}/changelog)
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

install(FILES ${noxel_doc}/noxel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT documentation)
install(FILES ${noxel_debian}/copyright ${noxel_doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT documentation)

file(STRINGS ${noxel_debian}/control noxel_maintainer REGEX "^Maintainer: " LIMIT_COUNT 1)
file(STRINGS ${noxel_debian}/control noxel_summary REGEX "^Description: " LIMIT_COUNT 1)
string(REGEX REPLACE "^Maintainer: " "" noxel_maintainer "${noxel_maintainer}")
string(REGEX REPLACE "^Description: " "" noxel_summary "${noxel_summary}")

set(CPACK_PACKAGE_NAME noxel)
set(CPACK_PACKAGE_VENDOR "Noxel design team")
set(CPACK_PACKAGE_CONTACT "${noxel_maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${noxel_summary}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
if(NOT CPACK_GENERATOR)
  set(CPACK_GENERATOR TGZ)
endif()
# Read by cpack for each format it makes.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackFormats.cmake)

include(CPack)
