# Checks, at build time, that the browser runtime (runtime.js) and the toolkit agree on the
# names they share: the operations of an answer (src/dom/DomOperations.def against the keys
# of the runtime's OPERATIONS) and the event names (src/dom/DomEvents.def against its
# BUBBLING, TARGET_ONLY and DERIVED lists), and the kinds of element: each adapter is defined
# once and, given the toolkit's sources (SOURCES, a folder), every kind a widget sets
# (setKind("name")) has one. Run as a script:
#   cmake -DRUNTIME=runtime.js -DOPERATIONS=DomOperations.def -DEVENTS=DomEvents.def
#         [-DSOURCES=toolkit/src] -P this
cmake_minimum_required(VERSION 3.20)

file(READ "${RUNTIME}" js)
file(READ "${OPERATIONS}" operations_def)
file(READ "${EVENTS}" events_def)

function(fail what)
  message(FATAL_ERROR "runtime.js and the toolkit disagree: ${what}")
endfunction()

# The names of a table's rows: the second field of WT_DOM_OPERATION(Kind, name), the first
# of WT_DOM_EVENT(name, how, details) whose how is given.
string(REGEX MATCHALL "WT_DOM_OPERATION\\([A-Za-z]+, *[a-z]+\\)" rows "${operations_def}")
set(table_operations "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "WT_DOM_OPERATION\\([A-Za-z]+, *([a-z]+)\\)" "\\1" name "${row}")
  list(APPEND table_operations "${name}")
endforeach()

function(table_events how out)
  string(REGEX MATCHALL "WT_DOM_EVENT\\([a-z]+, *${how}," rows "${events_def}")
  set(names "")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "WT_DOM_EVENT\\(([a-z]+),.*" "\\1" name "${row}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# The quoted names of `const NAME = [...];` in the runtime.
function(runtime_list list out)
  string(REGEX MATCH "const ${list} = \\[[^]]*\\]" found "${js}")
  if(NOT found)
    fail("no list ${list}")
  endif()
  string(REGEX MATCHALL "'[a-z]+'" quoted "${found}")
  string(REPLACE "'" "" names "${quoted}")
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

function(compare what expected actual)
  list(SORT expected)
  list(SORT actual)
  if(NOT "${expected}" STREQUAL "${actual}")
    fail("${what}: the toolkit has [${expected}], the runtime [${actual}]")
  endif()
endfunction()

# OPERATIONS' keys: the lines "    name: ..." between "const OPERATIONS = {" and "  };".
string(FIND "${js}" "const OPERATIONS = {" begin)
if(begin LESS 0)
  fail("no OPERATIONS")
endif()
string(SUBSTRING "${js}" ${begin} -1 rest)
string(FIND "${rest}" "\n  };" end)
string(SUBSTRING "${rest}" 0 ${end} block)
string(REGEX MATCHALL "\n    [a-z]+:" keys "${block}")
set(runtime_operations "")
foreach(key IN LISTS keys)
  string(REGEX REPLACE "\n    ([a-z]+):" "\\1" name "${key}")
  list(APPEND runtime_operations "${name}")
endforeach()
compare("operations" "${table_operations}" "${runtime_operations}")

foreach(pair "bubbling;BUBBLING" "target;TARGET_ONLY" "derived;DERIVED")
  list(GET pair 0 how)
  list(GET pair 1 list)
  table_events(${how} expected)
  runtime_list(${list} actual)
  compare("${how} events" "${expected}" "${actual}")
endforeach()

# Adapters: a second defineAdapter() of a kind would silently replace the first.
string(REGEX MATCHALL "defineAdapter\\('[a-z-]+'" definitions "${js}")
set(runtime_kinds "")
foreach(definition IN LISTS definitions)
  string(REGEX REPLACE "defineAdapter\\('([a-z-]+)'" "\\1" kind "${definition}")
  if(kind IN_LIST runtime_kinds)
    fail("the adapter of kind ${kind} is defined twice")
  endif()
  list(APPEND runtime_kinds "${kind}")
endforeach()

if(DEFINED SOURCES)
  file(GLOB_RECURSE sources "${SOURCES}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "setKind\\(\"[a-z-]+\"\\)")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE ".*setKind\\(\"([a-z-]+)\"\\).*" "\\1" kind "${line}")
      if(NOT kind IN_LIST runtime_kinds)
        fail("${source} sets kind ${kind}, which has no adapter")
      endif()
    endforeach()
  endforeach()
endif()
