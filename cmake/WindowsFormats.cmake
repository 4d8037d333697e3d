# Read by cpack once for each format of the Windows release, with
# CPACK_GENERATOR naming that format. The zip holds the program's component
# alone, in one folder named as the package; the installer installs every
# component, with no page to choose among them.
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL program)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_MONOLITHIC_INSTALL ON)
endif()
