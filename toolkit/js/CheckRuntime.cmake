# Checks, at build time, that the browser runtime (the script JoinRuntime.cmake joined) and
# the toolkit agree on the names they share, each held in a table of toolkit/src/dom:
#   operations  DomOperations.def against the keys of the runtime's OPERATIONS
#   events      DomEvents.def against its BUBBLING, TARGET_ONLY and DERIVED lists
#   attributes  DomAttributes.def against every data-wt-<name> the runtime mentions
#   properties  DomProperties.def against the names its set hooks read (prop === 'name')
#   signals     DomSignals.def against the signals it emits by name (emitSignal, emitFrom or
#               emitLatest with the name written out, and the values of const ..._SIGNALS)
# and that each adapter is defined once and takes from the core's kit only names it gives.
# Given the toolkit's sources (SOURCES, toolkit/src, and HEADERS, toolkit/include), also that
# every kind a widget sets (setKind("name")) has an adapter, that the sources name the
# attributes and properties only through dom::attributes and dom::properties and use every
# row of those tables the toolkit writes, and that each signal row's class declares its
# JSignal. Run as a script:
#   cmake -DRUNTIME=runtime.js -DOPERATIONS=DomOperations.def -DEVENTS=DomEvents.def
#         -DATTRIBUTES=DomAttributes.def -DPROPERTIES=DomProperties.def
#         -DSIGNALS=DomSignals.def [-DSOURCES=toolkit/src -DHEADERS=toolkit/include] -P this
cmake_minimum_required(VERSION 3.20)

file(READ "${RUNTIME}" js)
file(READ "${OPERATIONS}" operations_def)
file(READ "${EVENTS}" events_def)
file(READ "${ATTRIBUTES}" attributes_def)
file(READ "${PROPERTIES}" properties_def)
file(READ "${SIGNALS}" signals_def)
foreach(table operations events attributes properties signals)
  string(REGEX REPLACE "//[^\n]*" "" ${table}_def "${${table}_def}")  # the rows only
endforeach()

function(fail what)
  message(FATAL_ERROR "the browser runtime and the toolkit disagree: ${what}")
endfunction()

# The captures of group (\\1 ...) of every match of regex in text, in order.
function(captures regex group text out)
  string(REGEX MATCHALL "${regex}" found "${text}")
  set(names "")
  foreach(match IN LISTS found)
    string(REGEX REPLACE "${regex}" "${group}" name "${match}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

function(compare what expected actual)
  list(REMOVE_DUPLICATES expected)
  list(REMOVE_DUPLICATES actual)
  list(SORT expected)
  list(SORT actual)
  if(NOT "${expected}" STREQUAL "${actual}")
    fail("${what}: the toolkit has [${expected}], the runtime [${actual}]")
  endif()
endfunction()

# --- operations: OPERATIONS' keys, the lines "  name: ..." up to its closing "\n};".
captures("WT_DOM_OPERATION\\([A-Za-z]+, *([a-z]+)\\)" "\\1" "${operations_def}" table_operations)
string(FIND "${js}" "const OPERATIONS = {" begin)
if(begin LESS 0)
  fail("no OPERATIONS")
endif()
string(SUBSTRING "${js}" ${begin} -1 rest)
string(FIND "${rest}" "\n};" end)
string(SUBSTRING "${rest}" 0 ${end} block)
captures("\n  ([a-z]+):" "\\1" "${block}" runtime_operations)
compare("operations" "${table_operations}" "${runtime_operations}")

# --- events: the quoted names of `const NAME = [...];` in the runtime.
function(runtime_list list out)
  string(REGEX MATCH "const ${list} = \\[[^]]*\\]" found "${js}")
  if(NOT found)
    fail("no list ${list}")
  endif()
  string(REGEX MATCHALL "'[a-z]+'" quoted "${found}")
  string(REPLACE "'" "" names "${quoted}")
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

foreach(pair "bubbling;BUBBLING" "target;TARGET_ONLY" "derived;DERIVED")
  list(GET pair 0 how)
  list(GET pair 1 list)
  captures("WT_DOM_EVENT\\(([a-z]+), *${how}," "\\1" "${events_def}" expected)
  runtime_list(${list} actual)
  compare("${how} events" "${expected}" "${actual}")
endforeach()

# --- attributes, properties, signals
captures("WT_DOM_ATTRIBUTE\\(([a-z]+), *(toolkit|runtime)\\)" "\\1" "${attributes_def}"
         table_attributes)
captures("WT_DOM_ATTRIBUTE\\(([a-z]+), *toolkit\\)" "\\1" "${attributes_def}" toolkit_attributes)
captures("data-wt-([a-z]+)" "\\1" "${js}" runtime_attributes)
compare("data-wt- attributes" "${table_attributes}" "${runtime_attributes}")

captures("WT_DOM_PROPERTY\\(([a-z]+)\\)" "\\1" "${properties_def}" table_properties)
captures("prop [!=]== '([a-z]+)'" "\\1" "${js}" runtime_properties)
compare("properties" "${table_properties}" "${runtime_properties}")

string(REGEX MATCHALL "WT_DOM_SIGNAL\\([A-Za-z]+, *[A-Za-z]+\\)" signal_rows "${signals_def}")
captures("WT_DOM_SIGNAL\\(([A-Za-z]+)," "\\1" "${signals_def}" table_signals)
captures("emit(Signal|From|Latest)\\(([A-Za-z.]+|[A-Za-z]+\\([A-Za-z.]*\\)), '([A-Za-z]+)'" "\\3"
         "${js}" runtime_signals)
string(REGEX MATCHALL "const [A-Z_]*SIGNALS = {[^}]*}" maps "${js}")
foreach(map IN LISTS maps)
  captures(": '([A-Za-z]+)'" "\\1" "${map}" names)
  list(APPEND runtime_signals ${names})
endforeach()
compare("signals" "${table_signals}" "${runtime_signals}")

# --- adapters: a second defineAdapter() of a kind would silently replace the first.
captures("defineAdapter\\('([a-z-]+)'" "\\1" "${js}" definitions)
set(runtime_kinds "")
foreach(kind IN LISTS definitions)
  if(kind IN_LIST runtime_kinds)
    fail("the adapter of kind ${kind} is defined twice")
  endif()
  list(APPEND runtime_kinds "${kind}")
endforeach()

# The kit's names (core/kit.js), and those each adapter file takes from it.
string(REGEX MATCH "\nconst kit = Object.freeze\\({[^}]*}\\);" kit "${js}")
if(NOT kit)
  fail("no kit")
endif()
string(REGEX REPLACE "//[^\n]*" "" kit "${kit}")
string(REGEX REPLACE "^\nconst kit = Object.freeze\\({|}\\);$" "" kit "${kit}")
string(REGEX MATCHALL "[A-Za-z_]+" kit_names "${kit}")
# The adapter files follow "})([", each as "// --- adapters/<file>\n(function (kit) {...}),".
string(FIND "${js}" "\n})([\n" at)
string(SUBSTRING "${js}" ${at} -1 rest)
set(marker "\n// --- adapters/")
string(FIND "${rest}" "${marker}" at)
while(at GREATER_EQUAL 0)
  string(LENGTH "${marker}" skip)
  math(EXPR at "${at} + ${skip}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
  string(FIND "${rest}" "${marker}" at)
  string(SUBSTRING "${rest}" 0 ${at} text)
  string(REGEX MATCH "^[a-z-]+\\.js" file "${text}")
  string(REGEX MATCH "const {[^}]*} = kit;" taken "${text}")
  string(REGEX REPLACE "^const {|} = kit;$" "" taken "${taken}")
  string(REGEX MATCHALL "[A-Za-z_]+" taken "${taken}")
  foreach(name IN LISTS taken)
    if(NOT name IN_LIST kit_names)
      fail("adapters/${file} takes ${name}, which the kit (core/kit.js) does not give")
    endif()
  endforeach()
endwhile()

if(NOT DEFINED SOURCES)
  return()
endif()

# --- the toolkit's sources
file(GLOB_RECURSE sources "${SOURCES}/*.cpp" "${SOURCES}/*.h" "${HEADERS}/*.h")
set(written_attributes "")
set(written_properties "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines
       REGEX "setKind|data-wt-|attributes::|properties::|setProperty\\(|property\\(\"")
  foreach(line IN LISTS lines)
    # Comments may name anything.
    string(REGEX REPLACE "(^|[ \t])//.*" "\\1" code "${line}")
    if(code MATCHES "setKind\\(\"([a-z-]+)\"\\)")
      set(kind "${CMAKE_MATCH_1}")
      if(NOT kind IN_LIST runtime_kinds)
        fail("${source} sets kind ${kind}, which has no adapter")
      endif()
    endif()
    if(code MATCHES "data-wt-[a-z]+")
      fail("${source} spells ${CMAKE_MATCH_0}: name it as dom::attributes (DomAttributes.def)")
    endif()
    if(code MATCHES "(setProperty|[.>]property)\\(\"")
      fail("${source} names a property in a string: use dom::properties (DomProperties.def)")
    endif()
    captures("attributes::([a-z]+)" "\\1" "${code}" names)
    list(APPEND written_attributes ${names})
    captures("properties::([a-z]+)" "\\1" "${code}" names)
    list(APPEND written_properties ${names})
  endforeach()
endforeach()
foreach(name IN LISTS table_attributes)
  if(name IN_LIST toolkit_attributes AND NOT name IN_LIST written_attributes)
    fail("no toolkit source writes data-wt-${name} (dom::attributes::${name})")
  elseif(NOT name IN_LIST toolkit_attributes AND name IN_LIST written_attributes)
    fail("data-wt-${name} is the runtime's, but a toolkit source names it")
  endif()
endforeach()
foreach(name IN LISTS table_properties)
  if(NOT name IN_LIST written_properties)
    fail("no toolkit source sets the property ${name} (dom::properties::${name})")
  endif()
endforeach()

# Each signal row: its class's .h or .cpp declares a JSignal of that name, the name being
# the argument after the sender: JSignal<...>(sender, "name") or member{sender, "name"}.
foreach(row IN LISTS signal_rows)
  string(REGEX REPLACE "WT_DOM_SIGNAL\\(([A-Za-z]+), *([A-Za-z]+)\\)" "\\1;\\2" row "${row}")
  list(GET row 0 name)
  list(GET row 1 class)
  set(declared FALSE)
  set(files FALSE)
  foreach(source IN LISTS sources)
    get_filename_component(stem "${source}" NAME_WE)
    if(stem STREQUAL class)
      set(files TRUE)
      file(READ "${source}" text)
      if(text MATCHES ", *\"${name}\" *[)}]")
        set(declared TRUE)
      endif()
    endif()
  endforeach()
  if(NOT files)
    fail("the signal ${name}'s class ${class} has no ${class}.h or ${class}.cpp")
  elseif(NOT declared)
    fail("${class} declares no JSignal named ${name}")
  endif()
endforeach()
