# Read by cpack once for each format it makes, with CPACK_GENERATOR naming
# that format. The Debian package is made one way only, from the source
# package in debian/.
if(CPACK_GENERATOR STREQUAL "DEB")
  message(FATAL_ERROR "The Debian package is built from debian/: dpkg-buildpackage -us -uc")
endif()
