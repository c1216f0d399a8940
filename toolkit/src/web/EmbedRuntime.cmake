# Embeds the browser runtime into the toolkit library: at build time its files (toolkit/js,
# joined by js/JoinRuntime.cmake into one script, which the name check reads) become a
# generated source holding the script's bytes as an array and a hash of them, rebuilt
# whenever one of them changes.
#
#   include(src/web/EmbedRuntime.cmake) in toolkit/CMakeLists.txt, after add_library(wt ...).
#   Run as a script (cmake -P) it writes OUTPUT from INPUT.
if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${INPUT}" bytes HEX)
  file(SHA256 "${INPUT}" hash)
  string(SUBSTRING "${hash}" 0 16 version)
  string(LENGTH "${bytes}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," array "${bytes}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" array "${array}")
  file(WRITE "${OUTPUT}.tmp"
    "// Generated from toolkit/js (joined by JoinRuntime.cmake) by EmbedRuntime.cmake; do not edit.\n"
    "#include \"web/RuntimeScript.h\"\n\n"
    "namespace Wt::web {\n\nnamespace {\n"
    "const char kScript[] = {\n${array}0x00};\n"
    "constexpr char kVersion[] = \"${version}\";\n"
    "}  // namespace\n\n"
    "std::string_view runtimeScript() noexcept { return std::string_view(kScript, ${size}); }\n\n"
    "std::string_view runtimeScriptVersion() noexcept { return kVersion; }\n\n"
    "}  // namespace Wt::web\n")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

include(${CMAKE_CURRENT_SOURCE_DIR}/js/JoinRuntime.cmake)
set(KORVEL_RUNTIME_FILES "")
foreach(file IN LISTS KORVEL_RUNTIME_CORE KORVEL_RUNTIME_ADAPTERS)
  list(APPEND KORVEL_RUNTIME_FILES ${CMAKE_CURRENT_SOURCE_DIR}/js/${file})
endforeach()
set(KORVEL_RUNTIME_JS ${CMAKE_CURRENT_BINARY_DIR}/generated/runtime.js)
set(KORVEL_RUNTIME_CPP ${CMAKE_CURRENT_BINARY_DIR}/generated/RuntimeScript.cpp)
set(KORVEL_DOM_TABLES
    ${CMAKE_CURRENT_SOURCE_DIR}/src/dom/DomOperations.def
    ${CMAKE_CURRENT_SOURCE_DIR}/src/dom/DomEvents.def
    ${CMAKE_CURRENT_SOURCE_DIR}/src/dom/DomAttributes.def
    ${CMAKE_CURRENT_SOURCE_DIR}/src/dom/DomSignals.def
    ${CMAKE_CURRENT_SOURCE_DIR}/src/dom/DomProperties.def)
set(KORVEL_RUNTIME_CHECK -DRUNTIME=${KORVEL_RUNTIME_JS}
    -DOPERATIONS=${CMAKE_CURRENT_SOURCE_DIR}/src/dom/DomOperations.def
    -DEVENTS=${CMAKE_CURRENT_SOURCE_DIR}/src/dom/DomEvents.def
    -DATTRIBUTES=${CMAKE_CURRENT_SOURCE_DIR}/src/dom/DomAttributes.def
    -DSIGNALS=${CMAKE_CURRENT_SOURCE_DIR}/src/dom/DomSignals.def
    -DPROPERTIES=${CMAKE_CURRENT_SOURCE_DIR}/src/dom/DomProperties.def
    -DSOURCES=${CMAKE_CURRENT_SOURCE_DIR}/src
    -DHEADERS=${CMAKE_CURRENT_SOURCE_DIR}/include
    -P ${CMAKE_CURRENT_SOURCE_DIR}/js/CheckRuntime.cmake)
file(GLOB_RECURSE KORVEL_CHECKED_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h)
add_custom_command(
  OUTPUT ${KORVEL_RUNTIME_JS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${KORVEL_RUNTIME_JS}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/js/JoinRuntime.cmake
  DEPENDS ${KORVEL_RUNTIME_FILES} ${CMAKE_CURRENT_SOURCE_DIR}/js/JoinRuntime.cmake
  COMMENT "Joining the browser runtime"
  VERBATIM)
# The check reads the joined script, the tables and the toolkit's sources (the kinds its
# widgets set, the names they write), so it runs again when any of them changes; the library
# is built only once it passes.
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/runtime-checked.stamp
  COMMAND ${CMAKE_COMMAND} ${KORVEL_RUNTIME_CHECK}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/generated/runtime-checked.stamp
  DEPENDS ${KORVEL_RUNTIME_JS} ${KORVEL_DOM_TABLES} ${KORVEL_CHECKED_SOURCES}
          ${CMAKE_CURRENT_SOURCE_DIR}/js/CheckRuntime.cmake
  COMMENT "Checking the browser runtime against the toolkit's names"
  VERBATIM)
add_custom_target(korvel_runtime_check
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/generated/runtime-checked.stamp)
add_dependencies(wt korvel_runtime_check)
add_custom_command(
  OUTPUT ${KORVEL_RUNTIME_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${KORVEL_RUNTIME_JS} -DOUTPUT=${KORVEL_RUNTIME_CPP}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/src/web/EmbedRuntime.cmake
  DEPENDS ${KORVEL_RUNTIME_JS} ${CMAKE_CURRENT_SOURCE_DIR}/src/web/EmbedRuntime.cmake
  COMMENT "Embedding the browser runtime"
  VERBATIM)
target_sources(wt PRIVATE ${KORVEL_RUNTIME_CPP})
