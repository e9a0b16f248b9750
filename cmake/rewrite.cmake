# Variants of a program made from its real source when the build runs, not when it
# is configured: the traced and counting copies and the planted methods (trace/), and
# the benchmark's plants (bench/). Each is the source with a few texts, its anchors,
# replaced: a plant's edits first, then the steps' calls, which name a hooks header
# (<method>/traced_<method>.hpp, <method>/counted_<method>.hpp). The rules file of a
# method, <method>/variants.cmake, says what each edit looks for and puts in its
# place, in macros that call comp_edit(anchor replacement): comp_steps(), the calls
# at the method's steps, plant_<method>_<name>() for each planted method of the
# tests, and plant_bench_<method>_<name>() for each of the benchmark's plants.
#
# Included, this file defines comp_rewrite(); run with cmake -P, it makes the
# variants of one source. Every variant of a source is made by the one command, so
# when anchors no longer match, one error lists them all: which text each variant
# looks for, and whether the source no longer holds it or a plant took it away.
# Nothing is written then, and the command runs again at the next build; a configure
# never looks at the anchors, so a build without the tests cannot fail on them.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(COMP_REWRITE_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

  # comp_rewrite(<source> <rules> <folder> <variant>...): a command that writes
  # <folder>/<name>.cpp for each variant of <source>, each given as name|plant|hooks:
  # plant names the macro plant_<plant> of <rules>, or is empty; hooks is the header
  # that comp_steps() puts in, or empty for a variant without steps. The command runs
  # whenever the source, the rules or this script changes; the variants' targets,
  # in the caller's folder, list <folder>/<name>.cpp as their source.
  # comp_plants(<var> <rules> <prefix>): the plants that <rules> defines, in its order,
  # each a macro plant_<prefix>_<name>; <var> gets <prefix>_<name> for each. The rules
  # file is where a plant is written, and the only list of them: a configure reads it
  # again whenever it changes.
  function(comp_plants var rules prefix)
    file(STRINGS ${rules} lines REGEX "^macro\\(plant_${prefix}_[a-z_]+\\)")
    set(found)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^macro\\(plant_(${prefix}_[a-z_]+)\\).*" "\\1" name "${line}")
      list(APPEND found ${name})
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rules})
    set(${var} ${found} PARENT_SCOPE)
  endfunction()

  function(comp_rewrite source rules folder)
    get_filename_component(base ${source} NAME_WE)
    set(list ${folder}/${base}.variants.cmake)
    set(calls)
    set(outputs)
    set(names)
    foreach(variant IN LISTS ARGN)
      string(REPLACE "|" ";" fields "${variant}")
      list(GET fields 0 name)
      list(GET fields 1 plant)
      list(GET fields 2 hooks)
      string(APPEND calls "comp_variant(${name} \"${plant}\" \"${hooks}\")\n")
      list(APPEND outputs ${folder}/${name}.cpp)
      list(APPEND names ${name})
    endforeach()
    # Rewritten only when it changes, so that a configure alone remakes nothing.
    file(CONFIGURE OUTPUT ${list} CONTENT "${calls}" @ONLY)
    file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${source})
    file(RELATIVE_PATH shown_rules ${PROJECT_SOURCE_DIR} ${rules})
    list(JOIN names ", " names)
    add_custom_command(
      OUTPUT ${outputs}
      COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DSHOWN=${shown} -DRULES=${rules}
              -DSHOWN_RULES=${shown_rules}
              -DVARIANTS=${list} -DFOLDER=${folder} -P ${COMP_REWRITE_SCRIPT}
      DEPENDS ${source} ${rules} ${list} ${COMP_REWRITE_SCRIPT}
      COMMENT "Making ${names} from ${shown}"
      VERBATIM)
  endfunction()
  return()
endif()

# The script: SOURCE, RULES, SHOWN and SHOWN_RULES (their paths in the tree, for
# messages), VARIANTS (the file of comp_variant() calls that comp_rewrite wrote) and
# FOLDER.

# One line for a text: its line breaks written \n, in quotes.
function(comp_shown var text)
  string(REPLACE "\n" "\\n" text "${text}")
  set(${var} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Replaces anchor, which the variant's text must hold exactly once, with replacement,
# in which @HOOKS@ stands for the hooks header and @LINE@ (@LINE1@, @LINE2@, ..) for
# the number of the line of the program's own source where the anchor starts (the
# anchor's second line, third, ..): each step then writes the line it stands for,
# taken from where the anchor is, so that nothing has to find it again afterwards. A text that does not match is recorded
# once per cause and text, with every variant it stops, so that a text the source lost
# is listed once with all who look for it; one the real source still holds but the
# variant's text does not was taken by its plant, and one the real source holds once
# but the variant's text more than once was put in again by its plant.
function(comp_edit anchor replacement)
  string(FIND "${text}" "${anchor}" first)
  string(FIND "${text}" "${anchor}" last REVERSE)
  string(FIND "${original}" "${anchor}" in_source)
  string(FIND "${original}" "${anchor}" in_source_last REVERSE)
  if(NOT first EQUAL -1 AND first EQUAL last)
    string(REPLACE "@HOOKS@" "${comp_hooks}" with "${replacement}")
    comp_lines(with "${with}" "${anchor}")
    string(REPLACE "${anchor}" "${with}" text "${text}")
    set(text "${text}" PARENT_SCOPE)
    return()
  elseif(NOT first EQUAL -1 AND NOT in_source EQUAL in_source_last)
    set(cause "more than once in ${SHOWN}, this text, looked for by the ${stage} of")
  elseif(NOT first EQUAL -1 AND stage STREQUAL "plant")
    string(CONCAT cause "an earlier edit of its plant put in a second copy of this text, "
                  "looked for by the plant of")
  elseif(NOT first EQUAL -1)
    string(CONCAT cause "${SHOWN} holds it once, but the plant put in a second copy of this text, "
                  "looked for by the steps of")
  elseif(in_source EQUAL -1)
    set(cause "${SHOWN} no longer holds this text, looked for by the ${stage} of")
  elseif(stage STREQUAL "plant")
    set(cause "an earlier edit of its plant took away this text, looked for by the plant of")
  else()
    set(cause "${SHOWN} holds it, but the plant took away this text, looked for by the steps of")
  endif()
  if(comp_faults GREATER 0)
    foreach(k RANGE 1 ${comp_faults})
      if("${comp_fault_cause_${k}}" STREQUAL "${cause}"
         AND "${comp_fault_anchor_${k}}" STREQUAL "${anchor}")
        set(comp_fault_who_${k} "${comp_fault_who_${k}}, ${comp_variant}" PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endif()
  math(EXPR k "${comp_faults} + 1")
  set(comp_faults ${k} PARENT_SCOPE)
  set(comp_fault_cause_${k} "${cause}" PARENT_SCOPE)
  set(comp_fault_anchor_${k} "${anchor}" PARENT_SCOPE)
  set(comp_fault_who_${k} "${comp_variant}" PARENT_SCOPE)
endfunction()

# The checks of the input and of the output, each made a step where the program
# refuses (step_refused, which every method's traced hooks define): the same five
# tests in every program, which its source holds as the messages of
# tests/messages.py are checked, so each method's comp_steps() calls this and writes
# only its own steps. A program whose checks read otherwise writes its own edits of
# them in its variants.cmake instead.
macro(comp_refusals)
  comp_edit("    if (!(std::cin >> n) || n < 0 || n >= MAX) {\n"
            "    if ((!(std::cin >> n) || n < 0 || n >= MAX) && step_refused(@LINE@)) {\n")
  comp_edit("    if (!(std::cin >> m)) {\n"
            "    if (!(std::cin >> m) && step_refused(@LINE@)) {\n")
  comp_edit("        if (!std::cin) {\n"
            "        if (!std::cin && step_refused(@LINE@)) {\n")
  comp_edit("        if (u < 1 || u > n || v < 1 || v > n) {\n"
            "        if ((u < 1 || u > n || v < 1 || v > n) && step_refused(@LINE@)) {\n")
  comp_edit("    if (!std::cout) {\n"
            "    if (!std::cout && step_refused(@LINE@)) {\n")
endmacro()

# comp_lines(<var> <with> <anchor>): <var> gets <with>, each @LINE<k>@ of it made the
# number, in the program's own source, of the k-th line after the first of <anchor>.
# A plant's edits come first and may move the lines, so the number is counted in the
# source as it is; a text only a plant put in stands for no line, 0.
function(comp_lines var with anchor)
  string(FIND "${original}" "${anchor}" at)
  if(at EQUAL -1)
    # The plant put this text in: it stands for no line of the source.
    set(line 0)
  else()
    string(SUBSTRING "${original}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks line)
    math(EXPR line "${line} + 1")
  endif()
  while(with MATCHES "@LINE([0-9]*)@")
    set(offset "${CMAKE_MATCH_1}")
    if(offset STREQUAL "")
      set(offset 0)
    endif()
    math(EXPR at_line "${line} + ${offset}")
    if(line EQUAL 0)
      set(at_line 0)
    endif()
    string(REPLACE "${CMAKE_MATCH_0}" "${at_line}" with "${with}")
  endwhile()
  set(${var} "${with}" PARENT_SCOPE)
endfunction()

# One variant: the plant's edits, then the steps.
macro(comp_variant variant plant hooks)
  set(text "${original}")
  set(comp_variant ${variant})
  set(comp_hooks "${hooks}")
  if(NOT "${plant}" STREQUAL "")
    set(stage plant)
    cmake_language(CALL plant_${plant})
  endif()
  if(NOT "${hooks}" STREQUAL "")
    set(stage steps)
    cmake_language(CALL comp_steps)
  endif()
  set(made_${variant} "${text}")
  list(APPEND made ${variant})
endmacro()

file(READ ${SOURCE} original)
set(comp_faults 0)
set(made)
include(${RULES})
include(${VARIANTS})

if(comp_faults GREATER 0)
  # Printed as it is, one fault a line and its text below it, then the error.
  set(texts "${comp_faults} texts")
  if(comp_faults EQUAL 1)
    set(texts "1 text")
  endif()
  string(CONCAT report "The tests' variants of ${SHOWN} were not made: ${texts} they look for "
                "did not match.\n")
  foreach(k RANGE 1 ${comp_faults})
    comp_shown(anchor "${comp_fault_anchor_${k}}")
    string(APPEND report "  ${comp_fault_cause_${k}} ${comp_fault_who_${k}}:\n    ${anchor}\n")
  endforeach()
  string(APPEND report "Follow the edit in ${SHOWN_RULES} (HACKING.md, Changing a method).")
  message(NOTICE "${report}")
  message(FATAL_ERROR "${texts} did not match in ${SHOWN}; nothing was made")
endif()
# Written whole each time: the command runs only when a source of it changed, and a
# program must never be older than the files it is made from.
foreach(variant IN LISTS made)
  file(WRITE ${FOLDER}/${variant}.cpp "${made_${variant}}")
endforeach()
