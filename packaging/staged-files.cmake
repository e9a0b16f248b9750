# Run by CPack once the files are staged, for every package. Each Unix program
# loses the .comment and .note sections that CPack's strip leaves, as Debian's
# dh_strip does. In the .deb only: each manual page becomes page.gz and
# packaging/changelog becomes the package's changelog.gz, both compressed with
# gzip -9n (no name or time stamp, so the .deb is the same from one build to the
# next). The .tar.gz keeps its pages as cmake --install puts them.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
if(CPACK_GENERATOR STREQUAL "ZIP")
  return()
endif()
# The .deb stages its programs in usr/bin, the .tar.gz in bin at the top.
file(GLOB programs "${root}/bin/*" "${root}/usr/bin/*")
if(NOT programs)
  message(FATAL_ERROR "staged-files.cmake: no program in ${root}/bin or ${root}/usr/bin")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_COMP_STRIP} --remove-section=.comment --remove-section=.note
                          ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
file(GLOB_RECURSE pages "${root}/*.1")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set(doc ${root}/usr/share/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${doc})
execute_process(COMMAND gzip -9nc ${CPACK_COMP_CHANGELOG} OUTPUT_FILE ${doc}/changelog.gz
                COMMAND_ERROR_IS_FATAL ANY)
# Made under the packer's umask, unlike the files the install rules put: 0644, as
# Debian wants and as the same tree packs it under any umask.
file(CHMOD ${doc}/changelog.gz PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
