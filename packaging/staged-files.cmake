# Run by CPack once the files are staged, for every package. Each Unix program
# loses the .comment and .note sections that CPack's strip leaves, as Debian's
# dh_strip does. In the .deb only: each manual page becomes page.gz and
# packaging/changelog becomes the package's changelog.gz, both compressed with
# gzip -9n (no name or time stamp, so the .deb is the same from one build to the
# next), and lintian's override for the page's HTML is written. The .tar.gz keeps
# its pages as cmake --install puts them.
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

# lintian takes every .html outside usr/share/doc for documentation
# (package-contains-documentation-outside-usr-share-doc). The page's are what a
# browser loads to run it, and the page is the package's data, in usr/share, since
# a system may leave usr/share/doc out (dpkg's path-exclude): the .deb overrides
# that tag for the page's .html files alone, with the reason beside it, which
# lintian shows with the override. Folder and file 0755 and 0644 under any umask.
if(CPACK_COMP_PAGE)
  file(GLOB_RECURSE html RELATIVE ${root} "${root}/usr/${CPACK_COMP_PAGE}/*.html")
  list(SORT html)
  if(html)
    set(overrides "# The page's HTML, which a browser loads to run the page: not documentation,\n")
    string(APPEND overrides "# and kept with the page, in usr/share, which a system keeps.\n")
    foreach(file IN LISTS html)
      string(APPEND overrides
             "${CPACK_PACKAGE_NAME}: package-contains-documentation-outside-usr-share-doc [${file}]\n")
    endforeach()
    set(lintian ${root}/usr/share/lintian)
    file(MAKE_DIRECTORY ${lintian}/overrides)
    file(WRITE ${lintian}/overrides/${CPACK_PACKAGE_NAME} "${overrides}")
    file(CHMOD ${lintian} ${lintian}/overrides
         PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                     WORLD_EXECUTE)
    file(CHMOD ${lintian}/overrides/${CPACK_PACKAGE_NAME}
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endif()
