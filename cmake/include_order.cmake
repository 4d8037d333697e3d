# The order of the program's folders, lowest first. A folder may include its
# own files (in any of its subfolders) and what its row names, never a folder
# above it: so no change to the dialogue can reach into the file layer's
# innards, and the records never depend on the dialogue that writes them.
#
# A row is "folder: allowed ...". An allowed entry is a folder (its files and
# its subfolders' files), a folder's face "folder/*" (only the files directly
# in it), or one file. A source in no folder of the table counts as main/.
set(noxel_include_order
  "common:"
  "records/file_layer:"
  "console: common"
  "charging: common"
  "records: common records/file_layer"
  "register: common console/* records charging"
  "main: common console records charging register"
  # The Windows release's own program, which starts noxel in Documents.
  "windows:"
)
# Besides, a file in a platform's folder (any folder named posix or windows
# on its path) may be included only from that platform's folders: code that
# builds for both never sees one platform's system headers.
set(noxel_platforms posix windows)

# The row of `path` (relative to the source tree): its longest folder.
function(noxel_folder_of path keys result)
  set(found main)
  set(found_length 0)
  foreach(key IN LISTS keys)
    string(LENGTH "${key}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${key}/" AND length GREATER found_length)
      set(found "${key}")
      set(found_length ${length})
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

# The platform folders named on the folder part of `path`.
function(noxel_platforms_of path result)
  get_filename_component(folder "${path}" DIRECTORY)
  string(REPLACE "/" ";" segments "${folder}")
  set(platforms "")
  foreach(platform IN LISTS noxel_platforms)
    if(platform IN_LIST segments)
      list(APPEND platforms ${platform})
    endif()
  endforeach()
  set(${result} "${platforms}" PARENT_SCOPE)
endfunction()

# True when `entry` (a row's allowed entry, or the folder itself) takes in
# the file `included`.
function(noxel_entry_takes entry included result)
  set(takes FALSE)
  if(entry MATCHES "^(.*)/\\*$")
    string(REGEX MATCH "^${CMAKE_MATCH_1}/[^/]+$" face "${included}")
    if(face)
      set(takes TRUE)
    endif()
  elseif(included STREQUAL entry)
    set(takes TRUE)
  else()
    string(LENGTH "${entry}/" length)
    string(SUBSTRING "${included}" 0 ${length} head)
    if(head STREQUAL "${entry}/")
      set(takes TRUE)
    endif()
  endif()
  set(${result} ${takes} PARENT_SCOPE)
endfunction()

function(noxel_check_include_order root)
  set(keys "")
  foreach(row IN LISTS noxel_include_order)
    if(NOT row MATCHES "^([^:]+):(.*)$")
      message(FATAL_ERROR "Include order: a row without a colon: ${row}")
    endif()
    set(key "${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" allowed)
    string(REPLACE " " ";" allowed "${allowed}")
    list(APPEND keys "${key}")
    set("noxel_allowed_${key}" "${allowed}")
  endforeach()

  set(patterns "")
  foreach(key IN LISTS keys)
    list(APPEND patterns "${root}/${key}/*.h" "${root}/${key}/*.cpp")
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE "${root}" ${patterns})
  file(GLOB entries CONFIGURE_DEPENDS RELATIVE "${root}" "${root}/*.cpp")
  list(APPEND sources ${entries})

  set(faults "")
  foreach(source IN LISTS sources)
    noxel_folder_of("${source}" "${keys}" folder)
    noxel_platforms_of("${source}" source_platforms)
    file(STRINGS "${root}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
      set(taken FALSE)
      foreach(entry IN LISTS "noxel_allowed_${folder}" ITEMS "${folder}")
        noxel_entry_takes("${entry}" "${included}" takes)
        if(takes)
          set(taken TRUE)
          break()
        endif()
      endforeach()
      if(NOT taken)
        string(REPLACE ";" ", " allowed "${noxel_allowed_${folder}}")
        if(allowed STREQUAL "")
          set(allowed "nothing else")
        endif()
        list(APPEND faults
          "${source} includes \"${included}\": ${folder}/ may include itself and ${allowed}")
        continue()
      endif()
      noxel_platforms_of("${included}" included_platforms)
      foreach(platform IN LISTS included_platforms)
        if(NOT platform IN_LIST source_platforms)
          list(APPEND faults
            "${source} includes \"${included}\": a ${platform} folder's file, from outside the ${platform} folders")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " listed)
    message(FATAL_ERROR "Include order (cmake/include_order.cmake) broken:\n  ${listed}")
  endif()
endfunction()

noxel_check_include_order("${PROJECT_SOURCE_DIR}")
