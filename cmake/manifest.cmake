# The build's manifest, <build>/manifest.json: every program the build makes, the
# shipped ones and every variant of them (floors, peers, static, traced, counted,
# planted, reference), with its path, the files it is made from, its flags and what
# it is a variant of; and the facts of the build itself. It is written once, here,
# when the build is generated, and read only through tools/manifest.py, so that no
# script works out again where a program lives or how it was built.

# Declares target a program of the manifest: comp_declare(target kind [variant_of]
# [SOURCES file...]). kind is one of shipped, floor, peer, static, empty, traced,
# counted, planted, reference; variant_of names the program (or floor) it is made
# from. SOURCES, absolute paths, replace the target's own sources where those are
# generated from others: a program is out of date when one of them is newer.
function(comp_declare target kind)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES")
  set_target_properties(${target} PROPERTIES COMP_KIND ${kind}
                                             COMP_VARIANT_OF "${arg_UNPARSED_ARGUMENTS}")
  if(arg_SOURCES)
    set_property(TARGET ${target} PROPERTY COMP_SOURCES ${arg_SOURCES})
  endif()
  set_property(GLOBAL APPEND PROPERTY COMP_DECLARED ${target})
endfunction()

# A JSON string of text: the text must hold no control characters.
function(comp_json_string var text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${var} "\"${text}\"" PARENT_SCOPE)
endfunction()

# A JSON list of strings from a CMake list.
function(comp_json_list var)
  set(items)
  foreach(item IN LISTS ARGN)
    comp_json_string(item "${item}")
    list(APPEND items "${item}")
  endforeach()
  list(JOIN items ", " items)
  set(${var} "[${items}]" PARENT_SCOPE)
endfunction()

# Writes the manifest; called once, after every subdirectory has declared its
# programs. Each program's flags are those the compiler and the linker get, in their
# order (the last -O wins), read off the target when the build is generated, so that
# a flag from any source counts: the words after the compiler's name in CXX
# (CXX="g++ -fsanitize=address" puts them first on every command line), the cache's
# flags for all and for the configuration, and the target's own and inherited
# options. The same flags also go to build-info/NAME.flags, rewritten only when they
# change; the program is linked again whenever that file is newer, so a program older
# than its file was built before the last configure, with other flags.
function(comp_write_manifest)
  if(CMAKE_CONFIGURATION_TYPES)
    message(STATUS "No manifest: a multi-configuration build; the benchmark and the tests' "
                   "tools need a single-configuration one")
    return()
  endif()
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  set(cache_compile "${CMAKE_CXX_COMPILER_ARG1} ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
  set(cache_link "${cache_compile} ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${config}}")
  string(STRIP "${cache_compile}" cache_compile)
  string(STRIP "${cache_link}" cache_link)
  get_property(declared GLOBAL PROPERTY COMP_DECLARED)
  list(SORT declared)
  set(programs)
  foreach(program IN LISTS declared)
    get_target_property(kind ${program} COMP_KIND)
    get_target_property(variant_of ${program} COMP_VARIANT_OF)
    get_target_property(sources ${program} COMP_SOURCES)
    if(NOT sources)
      get_target_property(sources ${program} SOURCES)
      get_target_property(dir ${program} SOURCE_DIR)
      set(absolute)
      foreach(source IN LISTS sources)
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${dir})
        list(APPEND absolute ${source})
      endforeach()
      set(sources ${absolute})
    endif()
    set(pic $<BOOL:$<TARGET_PROPERTY:${program},POSITION_INDEPENDENT_CODE>>)
    set(defines $<TARGET_PROPERTY:${program},COMPILE_DEFINITIONS>)
    set(compile "${cache_compile}$<${pic}: -fPIE>$<$<BOOL:${defines}>: -D$<JOIN:${defines}, -D>>")
    string(APPEND compile " $<JOIN:$<TARGET_PROPERTY:${program},COMPILE_OPTIONS>, >")
    set(link "${cache_link}")
    if(CMAKE_CXX_LINK_PIE_SUPPORTED)
      string(APPEND link "$<${pic}: -pie>")
    endif()
    string(APPEND link " $<JOIN:$<TARGET_PROPERTY:${program},LINK_OPTIONS>, >")
    set(stamp ${PROJECT_BINARY_DIR}/build-info/${program}.flags)
    file(GENERATE OUTPUT ${stamp} CONTENT "${compile}\n${link}\n")
    set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${stamp})
    comp_json_list(sources ${sources})
    foreach(text IN ITEMS compile link stamp variant_of)
      comp_json_string(${text} "${${text}}")
    endforeach()
    list(APPEND programs "    \"${program}\": {
      \"path\": \"$<TARGET_FILE:${program}>\",
      \"kind\": \"${kind}\",
      \"variant_of\": ${variant_of},
      \"sources\": ${sources},
      \"stamp\": ${stamp},
      \"compile\": ${compile},
      \"link\": ${link}
    }")
  endforeach()
  list(JOIN programs ",\n" programs)
  set(facts)
  set(names source_dir binary_dir generator compiler compiler_id compiler_version config system
            processor)
  set(values "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}" "${CMAKE_GENERATOR}"
             "${CMAKE_CXX_COMPILER}" "${CMAKE_CXX_COMPILER_ID}" "${CMAKE_CXX_COMPILER_VERSION}"
             "${CMAKE_BUILD_TYPE}" "${CMAKE_SYSTEM_NAME}" "${CMAKE_SYSTEM_PROCESSOR}")
  foreach(name value IN ZIP_LISTS names values)
    comp_json_string(value "${value}")
    list(APPEND facts "  \"${name}\": ${value}")
  endforeach()
  if(CMAKE_CROSSCOMPILING)
    list(APPEND facts "  \"crosscompiling\": true")
  else()
    list(APPEND facts "  \"crosscompiling\": false")
  endif()
  comp_json_list(emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
  list(APPEND facts "  \"emulator\": ${emulator}")
  list(JOIN facts ",\n" facts)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/manifest.json CONTENT "{
${facts},
  \"programs\": {
${programs}
  }
}
")
endfunction()
