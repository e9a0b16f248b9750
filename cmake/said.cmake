# What the packages' texts say of the programs, from programs.txt and each method.json,
# so that no text counts or lists them by hand: the usage text's opening
# (packaging/usage.txt), the packages' description (cmake/packaging.cmake) and the
# installed README's program lines and count (packaging/README).
#   COMP_PROGRAM_COUNT, _LOWER    "Three", "three": the programs' number in words
#   COMP_FIRST_PROGRAM            the first program, the texts' example
#   COMP_METHODS_SAID             "comp_relabel rewrites component labels, ... and
#                                 comp_dfs ...": each program with its summary up to
#                                 its ";"

# comp_listed(<out> <item>...): "a", "a and b", "a, b and c".
function(comp_listed out)
  list(LENGTH ARGN count)
  if(count LESS 2)
    set(${out} "${ARGN}" PARENT_SCOPE)
    return()
  endif()
  list(POP_BACK ARGN last)
  list(JOIN ARGN ", " said)
  set(${out} "${said} and ${last}" PARENT_SCOPE)
endfunction()

# comp_wrapped(<out> <width> <text>): text's words in lines of at most width columns
# (a word longer than that on a line of its own), joined by "\n".
function(comp_wrapped out width text)
  string(REGEX REPLACE "[ \n]+" ";" words "${text}")
  set(lines "")
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line STREQUAL "")
      set(line "${word}")
    elseif(length GREATER width)
      string(APPEND lines "${line}\n")
      set(line "${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  set(${out} "${lines}${line}" PARENT_SCOPE)
endfunction()

set(words One Two Three Four Five Six Seven Eight Nine Ten)
list(LENGTH COMP_PROGRAMS count)
if(count GREATER 10)
  set(COMP_PROGRAM_COUNT ${count})
else()
  math(EXPR count "${count} - 1")
  list(GET words ${count} COMP_PROGRAM_COUNT)
endif()
string(TOLOWER ${COMP_PROGRAM_COUNT} COMP_PROGRAM_COUNT_LOWER)
list(GET COMP_PROGRAMS 0 COMP_FIRST_PROGRAM)
set(said "")
foreach(program IN LISTS COMP_PROGRAMS)
  comp_declared(summary ${program} summary)
  string(REGEX REPLACE ";.*" "" summary "${summary}")
  list(APPEND said "${program} ${summary}")
endforeach()
comp_listed(COMP_METHODS_SAID ${said})
unset(said)
unset(words)
