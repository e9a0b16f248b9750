# Run by CPack once each package is made: what CPack takes from the folder it packs
# in, rather than from the files packed, is made the same on every machine, so that
# the same tree packs the same bytes under any umask and on any file system.
#   .tar.gz, .zip: CPack stores the files in the order the file system lists
#            them; packed again here from the same staged tree, sorted by name,
#            every entry dated SOURCE_DATE_EPOCH as CPack dates them, the .tar.gz's
#            owned by root, the .zip's with no Unix owner or extra times (zip -X),
#            its DOS times in UTC.
#   .deb:    the ar members (debian-binary, control.tar.gz, data.tar.gz) carry the
#            mode their temporary files got from the packer's umask; dpkg-deb
#            writes 0644, and so does this, in place: the field is 8 characters.
# cpack-options.cmake sets SOURCE_DATE_EPOCH where dpkg-parsechangelog is there to
# read the changelog's date; elsewhere CPack dates the entries now
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP now "%s" UTC)
  set(ENV{SOURCE_DATE_EPOCH} ${now})
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.(tar\\.gz|zip)$")
    get_filename_component(top ${package} NAME)
    string(REGEX REPLACE "\\.(tar\\.gz|zip)$" "" top ${top})
    set(staged ${CPACK_TEMPORARY_DIRECTORY})
    if(NOT IS_DIRECTORY ${staged}/${top})
      get_filename_component(staged ${staged} DIRECTORY)
    endif()
    if(NOT IS_DIRECTORY ${staged}/${top})
      message(FATAL_ERROR "packed-files.cmake: no staged ${top} for ${package}")
    endif()
    # each entry below the top folder, as CPack lists them (not the top folder itself)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${staged} ${staged}/${top}/*)
    list(SORT entries)
    list(JOIN entries "\n" listed)
    file(WRITE ${package}.list "${listed}\n")
    file(REMOVE ${package})
    if(package MATCHES "zip$")
      # zip dates each entry by its file, and names a folder's entry with a slash
      list(TRANSFORM entries PREPEND ${staged}/)
      execute_process(COMMAND touch -h -d @$ENV{SOURCE_DATE_EPOCH} ${entries}
                      COMMAND_ERROR_IS_FATAL ANY)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 zip -X -9 -q ${package} -@
                      WORKING_DIRECTORY ${staged} INPUT_FILE ${package}.list
                      COMMAND_ERROR_IS_FATAL ANY)
    else()
      execute_process(COMMAND tar --format=gnu --no-recursion --owner=root:0 --group=root:0
                              --mtime=@$ENV{SOURCE_DATE_EPOCH} -C ${staged} -T ${package}.list -cf -
                      COMMAND gzip -9n OUTPUT_FILE ${package} COMMAND_ERROR_IS_FATAL ANY)
    endif()
    file(REMOVE ${package}.list)
  elseif(package MATCHES "\\.deb$")
    file(READ ${package} magic LIMIT 8)
    if(NOT magic STREQUAL "!<arch>\n")
      message(FATAL_ERROR "packed-files.cmake: ${package} is not an ar archive")
    endif()
    file(SIZE ${package} size)
    file(WRITE ${package}.mode "100644  ")
    set(at 8)
    while(at LESS size)
      # a member's header: name 16, time 12, owner 6, group 6, mode 8, size 10, "`\n"
      file(READ ${package} header OFFSET ${at} LIMIT 60)
      string(SUBSTRING "${header}" 48 10 length)
      string(STRIP "${length}" length)
      math(EXPR mode "${at} + 40")
      execute_process(COMMAND dd if=${package}.mode of=${package} bs=1 seek=${mode} conv=notrunc
                              status=none COMMAND_ERROR_IS_FATAL ANY)
      math(EXPR at "${at} + 60 + ${length} + ${length} % 2")
    endwhile()
    file(REMOVE ${package}.mode)
  endif()
endforeach()
