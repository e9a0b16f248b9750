# Run first by every install on Unix, cmake --install or cpack's: notes which of
# the folders that the install writes into are not there yet, and so are the
# install's own. packaging/install-end.cmake hands them to the uninstall script,
# which removes those folders, once empty, and no others. A second install into
# the same prefix adds those that the first one noted.
get_filename_component(comp_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(comp_root "$ENV{DESTDIR}${comp_prefix}")
# The page is installed as its build made it, whole: its folders are those found in
# the built one now, so that a folder added to it is removed with the rest.
if(DEFINED COMP_PAGE_DESTINATION)
  list(APPEND COMP_FOLDERS "${COMP_PAGE_DESTINATION}")
  file(GLOB_RECURSE comp_page_entries LIST_DIRECTORIES true RELATIVE "${COMP_PAGE_FOLDER}"
       "${COMP_PAGE_FOLDER}/*")
  foreach(entry IN LISTS comp_page_entries)
    if(IS_DIRECTORY "${COMP_PAGE_FOLDER}/${entry}")
      list(APPEND COMP_FOLDERS "${COMP_PAGE_DESTINATION}/${entry}")
    endif()
  endforeach()
endif()
set(comp_new_folders)
foreach(folder IN LISTS COMP_FOLDERS)
  while(NOT folder STREQUAL "")
    if(NOT IS_DIRECTORY "${comp_root}/${folder}")
      list(APPEND comp_new_folders "${folder}")
    endif()
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
set(comp_uninstall "${comp_root}/${COMP_DOCDIR}/uninstall.cmake")
if(EXISTS "${comp_uninstall}")
  file(STRINGS "${comp_uninstall}" line REGEX "^set\\(folders \"[^\"]*\"\\)$")
  string(REGEX REPLACE "^set\\(folders \"([^\"]*)\"\\)$" "\\1" line "${line}")
  list(APPEND comp_new_folders ${line})
endif()
