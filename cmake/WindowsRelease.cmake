# The Windows release, made by cpack in the Windows build: a zip of
# noxel.exe, the README and the licence, and an installer (CPack's NSIS
# generator, Debian's makensis) that puts noxel.exe under Program Files and
# a Start-menu shortcut that opens it in a console window in the user's
# Documents\Noxel, made if missing: the record files are written in the
# current folder, and Program Files cannot be written. The uninstaller
# removes what it installed and never the record files there.

# noxel.exe at the top, and the README and the licence as text files that
# Notepad opens with a double click.
install(TARGETS noxel RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . RENAME README.txt)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

set(CPACK_PACKAGE_NAME noxel)
set(CPACK_PACKAGE_VENDOR "Noxel design team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The summary as debian/control states it.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/control noxel_summary REGEX "^Description: " LIMIT_COUNT 1)
string(REGEX REPLACE "^Description: " "" noxel_summary "${noxel_summary}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${noxel_summary}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Noxel)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Noxel)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_STRIP_FILES ON)

set(CPACK_NSIS_PACKAGE_NAME Noxel)
set(CPACK_NSIS_DISPLAY_NAME Noxel)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MODIFY_PATH OFF)
# A 64-bit installer for the 64-bit program (and Wine here runs no 32-bit
# programs).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# The shortcut starts a console (cmd.exe) that makes the folder when it is
# missing, goes into it and runs noxel.exe there; the window closes when the
# program ends. %USERPROFILE% is read at each start, so every user of the
# machine gets a folder of their own.
set(CPACK_NSIS_CREATE_ICONS_EXTRA [[
  CreateShortCut '$SMPROGRAMS\$STARTMENU_FOLDER\Noxel.lnk' '$SYSDIR\cmd.exe' '/d /c "mkdir "%USERPROFILE%\Documents\Noxel" 2>nul & cd /d "%USERPROFILE%\Documents\Noxel" && "$INSTDIR\noxel.exe""' '$INSTDIR\noxel.exe' 0
]])
set(CPACK_NSIS_DELETE_ICONS_EXTRA [[
  Delete '$SMPROGRAMS\$MUI_TEMP\Noxel.lnk'
]])
# The values above reach the installer's script as they stand.
set(CPACK_VERBATIM_VARIABLES ON)

include(CPack)
