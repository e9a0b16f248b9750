# Run last by every install on Unix. Writes the installed README, with the paths
# of the prefix in effect: /usr in the .deb, the prefix given to cmake --install,
# and in the .tar.gz, which unpacks anywhere, paths relative to its top folder.
# A cmake --install also gets uninstall.cmake beside the README: it removes every
# file that this install wrote, itself included, and then the folders that
# packaging/install-begin.cmake found missing, once they are empty.
get_filename_component(comp_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(comp_root "$ENV{DESTDIR}${comp_prefix}")
set(comp_docs "${comp_root}/${COMP_DOCDIR}")
# cpack stages each package under the build folder: the .deb with DESTDIR and the
# prefix /usr, the .tar.gz with the staging folder as its prefix.
string(FIND "${comp_root}/" "${COMP_BINARY_DIR}/_CPack_Packages/" at)
set(comp_package OFF)
if(at EQUAL 0)
  set(comp_package ON)
endif()

# The example command and page are the first program's of programs.txt
# (COMP_FIRST_PROGRAM, cmake/said.cmake), as the README's "man" line is.
set(COMP_FROM "")
set(COMP_CD "")
set(COMP_MANPATH "")
set(COMP_UNINSTALL "")
if(comp_package AND "$ENV{DESTDIR}" STREQUAL "")
  # The staging prefix is the archive's top folder: the user runs tar above it.
  get_filename_component(comp_top "${comp_prefix}" NAME)
  set(COMP_FROM ". From the folder where\nyou ran tar")
  set(COMP_CD "  $ cd ${comp_top}\n")
  set(COMP_COMMAND "${COMP_BINDIR}/${COMP_FIRST_PROGRAM}")
  set(COMP_EXAMPLES "${COMP_DOCDIR}/examples")
  string(CONCAT COMP_MANPATH "\nFrom the archive's folder, man -l ${COMP_MANDIR}/man1/${COMP_FIRST_PROGRAM}.1 shows\n"
         "a page.")
elseif(comp_prefix STREQUAL "/usr")
  set(COMP_COMMAND "${COMP_FIRST_PROGRAM}")
  set(COMP_EXAMPLES "${comp_prefix}/${COMP_DOCDIR}/examples")
else()
  set(COMP_COMMAND "${comp_prefix}/${COMP_BINDIR}/${COMP_FIRST_PROGRAM}")
  set(COMP_EXAMPLES "${comp_prefix}/${COMP_DOCDIR}/examples")
  string(CONCAT COMP_MANPATH "\nThe pages are in ${comp_prefix}/${COMP_MANDIR}/man1. If man does\n"
         "not find them:\n\n  MANPATH=${comp_prefix}/${COMP_MANDIR}: man ${COMP_FIRST_PROGRAM}")
endif()
# The page, where the build made one: its folder as the README's other paths are
# written, and the command that serves it.
set(COMP_PAGE_TEXT "")
if(DEFINED COMP_PAGE_DESTINATION)
  if(comp_package AND "$ENV{DESTDIR}" STREQUAL "")
    set(comp_page "${COMP_PAGE_DESTINATION}")
    set(comp_from ", from the archive's folder,")
  else()
    set(comp_page "${comp_prefix}/${COMP_PAGE_DESTINATION}")
    set(comp_from "")
  endif()
  string(CONCAT COMP_PAGE_TEXT
         "\nA web page steps through each method on a graph of your own, in\n\n"
         "  ${comp_page}\n\n"
         "A browser runs it only served, not opened as a file. Serve it${comp_from}\n"
         "with Python and open http://localhost:8000/ in a browser:\n\n"
         "  $ python3 -m http.server --directory ${comp_page} 8000\n\n"
         "Ctrl-C stops the server.\n")
endif()
if(NOT comp_package)
  string(CONCAT COMP_UNINSTALL "\nTo remove what was installed here, files and the folders made for them:\n\n"
         "  cmake -P ${comp_prefix}/${COMP_DOCDIR}/uninstall.cmake\n")
endif()

set(comp_staged "${COMP_BINARY_DIR}/installed-docs")
configure_file("${COMP_README}" "${comp_staged}/README" @ONLY)
file(INSTALL DESTINATION "${comp_prefix}/${COMP_DOCDIR}" TYPE FILE FILES "${comp_staged}/README")
if(comp_package)
  return()
endif()

# The files of this install, relative to the prefix, the script itself included,
# and the folders to remove, deepest first. The manifest names each file as it will
# be once installed, without DESTDIR: relative to the prefix, not to comp_root, or
# the staged script would remove the live system's files instead of its own.
set(comp_files "${COMP_DOCDIR}/uninstall.cmake")
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  file(RELATIVE_PATH file "${comp_prefix}" "${file}")
  if(file MATCHES "^\\.\\./")
    message(FATAL_ERROR "install-end.cmake: ${file} is outside the prefix ${comp_prefix}")
  endif()
  list(APPEND comp_files "${file}")
endforeach()
list(REMOVE_DUPLICATES comp_files)
list(SORT comp_files)
list(REMOVE_DUPLICATES comp_new_folders)
list(SORT comp_new_folders ORDER DESCENDING)
list(JOIN comp_new_folders ";" comp_folders)
string(REGEX REPLACE "[^/]+" ".." comp_up "${COMP_DOCDIR}")
file(WRITE "${comp_staged}/uninstall.cmake" "\
# Removes what cmake --install put into the prefix that holds this script:
#   cmake -P <prefix>/${COMP_DOCDIR}/uninstall.cmake
# First every file the install wrote, this one included, then each folder that
# the install made, if nothing else is left in it.
get_filename_component(prefix \"\${CMAKE_CURRENT_LIST_DIR}/${comp_up}\" ABSOLUTE)
set(files \"${comp_files}\")
set(folders \"${comp_folders}\")
")
file(APPEND "${comp_staged}/uninstall.cmake" [==[
# Each file and folder removed is named, as cmake --install names each it installs.
foreach(file IN LISTS files)
  if(EXISTS "${prefix}/${file}" OR IS_SYMLINK "${prefix}/${file}")
    message(STATUS "Removing: ${prefix}/${file}")
    file(REMOVE "${prefix}/${file}")
  endif()
endforeach()
foreach(folder IN LISTS folders)
  file(GLOB left "${prefix}/${folder}/*")
  if(IS_DIRECTORY "${prefix}/${folder}" AND NOT left)
    message(STATUS "Removing: ${prefix}/${folder}/")
    file(REMOVE_RECURSE "${prefix}/${folder}")
  endif()
endforeach()
]==])
file(INSTALL DESTINATION "${comp_prefix}/${COMP_DOCDIR}" TYPE FILE
     FILES "${comp_staged}/uninstall.cmake")
