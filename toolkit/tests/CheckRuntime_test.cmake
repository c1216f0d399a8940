# The build's check of the runtime's names (toolkit/js/CheckRuntime.cmake) passes on the
# real runtime (its files joined by toolkit/js/JoinRuntime.cmake, as the build joins them)
# and fails when the runtime lacks an operation or lists an unknown event, when an adapter
# is defined twice or missing for a kind a widget sets, when an adapter file takes a name
# the kit does not give, or when a data-wt- attribute, a signal or a property is renamed on
# one side only: in the runtime, or in the runtime and its table while the toolkit's
# sources keep the old name.
cmake_minimum_required(VERSION 3.20)

set(dom ${SOURCE}/src/dom)
execute_process(COMMAND ${CMAKE_COMMAND} -DOUTPUT=${WORK}/joined.js
                        -P ${SOURCE}/js/JoinRuntime.cmake
                RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the runtime's files did not join")
endif()
file(READ ${WORK}/joined.js js)
foreach(table Operations Events Attributes Properties Signals)
  file(READ ${dom}/Dom${table}.def def_${table})
endforeach()

# Checks script (the runtime's text) against the tables, of which `changed` (a list of
# table=text pairs, or "") replaces some, and expects the check to pass or fail.
function(expect name script changed result)
  file(WRITE ${WORK}/${name}.js "${script}")
  set(args "")
  foreach(table Operations Events Attributes Properties Signals)
    set(path ${dom}/Dom${table}.def)
    if("${changed}" STREQUAL "${table}")
      set(path ${WORK}/${name}.${table}.def)
      file(WRITE ${path} "${ARGN}")
    endif()
    string(TOUPPER ${table} variable)
    list(APPEND args -D${variable}=${path})
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DRUNTIME=${WORK}/${name}.js ${args}
                          -DSOURCES=${SOURCE}/src -DHEADERS=${SOURCE}/include
                          -P ${SOURCE}/js/CheckRuntime.cmake
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_QUIET)
  if(result STREQUAL "pass" AND NOT code EQUAL 0)
    message(FATAL_ERROR "${name}: the check failed")
  elseif(result STREQUAL "fail" AND code EQUAL 0)
    message(FATAL_ERROR "${name}: the check passed")
  endif()
endfunction()

function(replaced from to text out)
  string(FIND "${text}" "${from}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the test's text is gone from the runtime or a table: ${from}")
  endif()
  string(REPLACE "${from}" "${to}" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

expect(runtime "${js}" "" pass)

replaced("\n  rmclass:" "\n  removeclass:" "${js}" renamed)
expect(renamed_operation "${renamed}" "" fail)
replaced("'scroll']" "'scroll', 'paste']" "${js}" extra)
expect(unknown_event "${extra}" "" fail)
replaced("'enter', " "" "${js}" missing)
expect(missing_derived_event "${missing}" "" fail)

replaced("defineAdapter('range'" "defineAdapter('slider'" "${js}" unadapted)
expect(kind_without_adapter "${unadapted}" "" fail)
replaced("defineAdapter('popupwidget'" "defineAdapter('popup'" "${js}" twice)
expect(adapter_defined_twice "${twice}" "" fail)
replaced("emitLatest, wired } = kit;" "emitLatest, wired, ids } = kit;" "${js}" internal)
expect(adapter_takes_a_core_internal "${internal}" "" fail)

# An attribute, a signal and a property renamed in the runtime only...
replaced("'data-wt-moved'" "'data-wt-move'" "${js}" attribute)
expect(renamed_attribute "${attribute}" "" fail)
replaced("'colwidth'" "'colwidths'" "${js}" signal)
expect(renamed_signal "${signal}" "" fail)
replaced("prop === 'indeterminate'" "prop === 'indetermined'" "${js}" property)
expect(renamed_property "${property}" "" fail)
# ... and in the runtime and its table, which the toolkit's sources then disagree with.
replaced("data-wt-moved" "data-wt-move" "${js}" attribute)
replaced("WT_DOM_ATTRIBUTE(moved," "WT_DOM_ATTRIBUTE(move," "${def_Attributes}" table)
expect(attribute_the_toolkit_does_not_write "${attribute}" Attributes fail "${table}")
replaced("WT_DOM_SIGNAL(colwidth," "WT_DOM_SIGNAL(colwidths," "${def_Signals}" table)
expect(signal_the_toolkit_does_not_declare "${signal}" Signals fail "${table}")
replaced("WT_DOM_PROPERTY(indeterminate)" "WT_DOM_PROPERTY(indetermined)" "${def_Properties}"
         table)
expect(property_the_toolkit_does_not_set "${property}" Properties fail "${table}")
