# The Windows release, made by cpack in the Windows build: a zip of
# noxel.exe, the README for Windows users and the licence, and an installer
# (CPack's NSIS generator, Debian's makensis) that puts noxel.exe under
# Program Files and a Start-menu shortcut that opens it in a console window
# in the user's Documents\Noxel, made if missing: the record files are
# written in the current folder, and Program Files cannot be written. The
# uninstaller removes what it installed and never the record files there.
enable_language(RC)

set(CPACK_PACKAGE_NAME noxel)
set(CPACK_PACKAGE_VENDOR "Noxel design team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})

# The icon is drawn at build time by a script kept in windows/; the
# resources (the icon, the version) go into every program of the release.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(noxel_icon ${PROJECT_BINARY_DIR}/noxel.ico)
add_custom_command(OUTPUT ${noxel_icon}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/windows/make_icon.py ${noxel_icon}
  DEPENDS ${PROJECT_SOURCE_DIR}/windows/make_icon.py
  COMMENT "Drawing noxel.ico"
  VERBATIM)
add_custom_target(noxel_icon DEPENDS ${noxel_icon})
set(noxel_resources ${PROJECT_BINARY_DIR}/noxel.rc)
configure_file(${PROJECT_SOURCE_DIR}/windows/noxel.rc.in ${noxel_resources} @ONLY)
set_source_files_properties(${noxel_resources} PROPERTIES OBJECT_DEPENDS ${noxel_icon})

target_sources(noxel PRIVATE ${noxel_resources})
add_dependencies(noxel noxel_icon)

# What the shortcut starts: noxel.exe in the Documents folder of whoever
# starts it, looked up then (windows/start_in_documents.cpp says why).
add_executable(noxel_start windows/start_in_documents.cpp ${noxel_resources})
add_dependencies(noxel_start noxel_icon)
set_target_properties(noxel_start PROPERTIES OUTPUT_NAME noxel-start)
target_link_options(noxel_start PRIVATE -Wl,--gc-sections)
target_link_libraries(noxel_start PRIVATE shell32 ole32 uuid)

# The README for Windows users, with Windows' line ends.
set(noxel_readme ${PROJECT_BINARY_DIR}/README.txt)
configure_file(${PROJECT_SOURCE_DIR}/windows/README.txt.in ${noxel_readme} @ONLY NEWLINE_STYLE CRLF)

# noxel.exe at the top, and the README and the licence as text files that
# Notepad opens with a double click. The shortcut's program is the
# installer's alone: the zip is started where it is unpacked.
install(TARGETS noxel RUNTIME DESTINATION . COMPONENT program)
install(FILES ${noxel_readme} DESTINATION . COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT program)
install(TARGETS noxel_start RUNTIME DESTINATION . COMPONENT shortcut)

# The summary as debian/control states it.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/control noxel_summary REGEX "^Description: " LIMIT_COUNT 1)
string(REGEX REPLACE "^Description: " "" noxel_summary "${noxel_summary}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${noxel_summary}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Noxel)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Noxel)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_STRIP_FILES ON)
# Read by cpack for each format: the zip takes the program's component only,
# the installer everything in one piece.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/WindowsFormats.cmake)

set(CPACK_NSIS_PACKAGE_NAME Noxel)
set(CPACK_NSIS_DISPLAY_NAME Noxel)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MODIFY_PATH OFF)
# The installer and the uninstaller carry the program's icon, and Apps shows
# it beside the uninstall entry (its DisplayIcon).
set(CPACK_NSIS_MUI_ICON ${noxel_icon})
set(CPACK_NSIS_MUI_UNIICON ${noxel_icon})
set(CPACK_NSIS_INSTALLED_ICON_NAME noxel.exe)
# A 64-bit installer for the 64-bit program (and Wine here runs no 32-bit
# programs).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# The shortcut opens a console window for noxel-start.exe, which finds the
# folder and starts noxel.exe there; the window closes when the program ends.
set(CPACK_NSIS_CREATE_ICONS_EXTRA [[
  CreateShortCut '$SMPROGRAMS\$STARTMENU_FOLDER\Noxel.lnk' '$INSTDIR\noxel-start.exe' '' '$INSTDIR\noxel.exe' 0
]])
set(CPACK_NSIS_DELETE_ICONS_EXTRA [[
  Delete '$SMPROGRAMS\$MUI_TEMP\Noxel.lnk'
]])
# The values above reach the installer's script as they stand.
set(CPACK_VERBATIM_VARIABLES ON)

include(CPack)
