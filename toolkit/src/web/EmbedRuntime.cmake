# Embeds the browser runtime (toolkit/js/runtime.js) into the toolkit library: at build time
# the script becomes a generated source holding its bytes as an array and a hash of them,
# rebuilt whenever the script changes.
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
    "// Generated from toolkit/js/runtime.js by EmbedRuntime.cmake; do not edit.\n"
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

set(KORVEL_RUNTIME_JS ${CMAKE_CURRENT_SOURCE_DIR}/js/runtime.js)
set(KORVEL_RUNTIME_CPP ${CMAKE_CURRENT_BINARY_DIR}/generated/RuntimeScript.cpp)
set(KORVEL_RUNTIME_CHECK -DRUNTIME=${KORVEL_RUNTIME_JS}
    -DOPERATIONS=${CMAKE_CURRENT_SOURCE_DIR}/src/dom/DomOperations.def
    -DEVENTS=${CMAKE_CURRENT_SOURCE_DIR}/src/dom/DomEvents.def
    -DSOURCES=${CMAKE_CURRENT_SOURCE_DIR}/src
    -P ${CMAKE_CURRENT_SOURCE_DIR}/js/CheckRuntime.cmake)
# The runtime is embedded only once it agrees with the toolkit's tables of names.
add_custom_command(
  OUTPUT ${KORVEL_RUNTIME_CPP}
  COMMAND ${CMAKE_COMMAND} ${KORVEL_RUNTIME_CHECK}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND ${CMAKE_COMMAND} -DINPUT=${KORVEL_RUNTIME_JS} -DOUTPUT=${KORVEL_RUNTIME_CPP}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/src/web/EmbedRuntime.cmake
  DEPENDS ${KORVEL_RUNTIME_JS} ${CMAKE_CURRENT_SOURCE_DIR}/src/web/EmbedRuntime.cmake
          ${CMAKE_CURRENT_SOURCE_DIR}/js/CheckRuntime.cmake
          ${CMAKE_CURRENT_SOURCE_DIR}/src/dom/DomOperations.def
          ${CMAKE_CURRENT_SOURCE_DIR}/src/dom/DomEvents.def
  COMMENT "Embedding the browser runtime"
  VERBATIM)
target_sources(wt PRIVATE ${KORVEL_RUNTIME_CPP})
