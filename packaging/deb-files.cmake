# Run by CPack once the files are staged. In the .deb only: each manual page
# becomes page.gz and packaging/changelog becomes the package's changelog.gz, both
# compressed with gzip -9n (no name or time stamp, so the .deb is the same from one
# build to the next). The .tar.gz keeps the files as cmake --install puts them.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
file(GLOB_RECURSE pages "${root}/*.1")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set(doc ${root}/usr/share/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${doc})
execute_process(COMMAND gzip -9nc ${CPACK_COMP_CHANGELOG} OUTPUT_FILE ${doc}/changelog.gz
                COMMAND_ERROR_IS_FATAL ANY)
