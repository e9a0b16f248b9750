# Packages made by CPack from the install rules, in the build folder:
#   cpack --preset release    .deb: programs (dynamic), manual pages, a README,
#                             the copyright file and the example graphs
#   cpack --preset static     the x86-64 .tar.gz: the same, programs fully static
#   cpack --preset arm64      the aarch64 .tar.gz, from the arm64 cross build
#   cpack --preset windows    .zip: the .exe files, a usage text, LICENSE.txt and
#                             the examples
# The version is the project's.

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "graph-component-counters project")
# Both count and name the programs as cmake/said.cmake words them, from programs.txt
# and each method.json's summary, so that a program added changes them with no edit.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "count the connected components of a graph, ${COMP_PROGRAM_COUNT_LOWER} ways")
# Lines of at most 80 columns: the .deb's description keeps them as they are.
comp_wrapped(CPACK_PACKAGE_DESCRIPTION 79
  "${COMP_PROGRAM_COUNT} console programs read an undirected graph of at most 127 vertices \
from the standard input and print the number of its connected components minus one: \
${COMP_METHODS_SAID}. They print the same answer and differ in method, running time and memory.")
# MIT: the packages carry LICENSE as the install rules put it (copyright in the
# .deb and .tar.gz, LICENSE.txt in the .zip).
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Each package is named by its system and architecture: the .zip win64, the
# .tar.gz Linux-x86_64 or Linux-aarch64 (the target's, in a cross build). A build
# makes the package that ships its programs as they are linked: a COMP_STATIC
# build the .tar.gz, any other Linux build the .deb.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  # GNU ld and strip write the time into a PE header; the .zip's programs carry
  # none, so that the same tree packs the same bytes. The linker strips them
  # itself, and CPack does not: the strip that CMake finds for a mingw-w64 build may
  # be the host's, which stamps the time of the strip. (MSVC's link.exe has no such
  # option: its /Brepro is undocumented.)
  if(MINGW)
    foreach(program IN LISTS COMP_PROGRAMS)
      target_link_options(${program} PRIVATE LINKER:--no-insert-timestamp LINKER:--strip-all)
    endforeach()
    set(CPACK_STRIP_FILES OFF)
  endif()
else()
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
  if(COMP_STATIC)
    set(CPACK_GENERATOR TGZ)
  else()
    set(CPACK_GENERATOR DEB)
  endif()
endif()

# The .deb. No maintainer is known yet: the address under example.org stands in
# until the project is published.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "graph-component-counters project <maintainers@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()
# Debian keeps manual pages compressed, wants a changelog and strips what CPack's
# strip leaves: the staging trees get all that.
set(CPACK_COMP_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/changelog) # CPACK_*: seen by the script
set(CPACK_COMP_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/staged-files.cmake)
# and what the packer's umask and file system leave in the packages is made the same
# everywhere, once they are packed
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/packed-files.cmake)

# The same commit makes the same packages: every time stamp in them is the date of
# the changelog's latest entry (read by dpkg-dev's dpkg-parsechangelog), unless
# SOURCE_DATE_EPOCH is set already when cpack runs.
find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog)
if(DPKG_PARSECHANGELOG)
  execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${CPACK_COMP_CHANGELOG} -S Timestamp
                  OUTPUT_VARIABLE CPACK_COMP_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack-options.cmake)
endif()

include(CPack)
