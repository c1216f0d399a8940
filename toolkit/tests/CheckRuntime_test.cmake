# The build's check of the runtime's names (toolkit/js/CheckRuntime.cmake) passes on the
# real runtime and fails when the runtime lacks an operation or lists an unknown event, or
# when an adapter is defined twice or missing for a kind a widget sets.
cmake_minimum_required(VERSION 3.20)

set(args -DOPERATIONS=${SOURCE}/src/dom/DomOperations.def -DEVENTS=${SOURCE}/src/dom/DomEvents.def
    -DSOURCES=${SOURCE}/src -P ${SOURCE}/js/CheckRuntime.cmake)
file(READ ${SOURCE}/js/runtime.js js)

function(expect name script result)
  file(WRITE ${WORK}/${name}.js "${script}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DRUNTIME=${WORK}/${name}.js ${args}
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_QUIET)
  if(result STREQUAL "pass" AND NOT code EQUAL 0)
    message(FATAL_ERROR "${name}: the check failed")
  elseif(result STREQUAL "fail" AND code EQUAL 0)
    message(FATAL_ERROR "${name}: the check passed")
  endif()
endfunction()

expect(runtime "${js}" pass)
string(REPLACE "\n    rmclass:" "\n    removeclass:" renamed "${js}")
expect(renamed_operation "${renamed}" fail)
string(REPLACE "'scroll']" "'scroll', 'paste']" extra "${js}")
expect(unknown_event "${extra}" fail)
string(REPLACE "'enter', " "" missing "${js}")
expect(missing_derived_event "${missing}" fail)
string(REPLACE "defineAdapter('range'" "defineAdapter('slider'" unadapted "${js}")
expect(kind_without_adapter "${unadapted}" fail)
string(REPLACE "defineAdapter('popupwidget'" "defineAdapter('popup'" twice "${js}")
expect(adapter_defined_twice "${twice}" fail)
