# The browser runtime's files, in the order they are joined into the one script the page
# loads, and the join itself.
#
# The core (KORVEL_RUNTIME_CORE) is one closure: its files share their names, in this order.
# Each adapter file (KORVEL_RUNTIME_ADAPTERS) becomes a function of its own, given to that
# closure in this order and called by core/start.js with the core's kit (core/kit.js) just
# before the page starts; an adapter file sees nothing else of the core. The order of the
# adapter files is the order in which their page-wide listeners are added.
#
#   include(js/JoinRuntime.cmake) for the lists (paths relative to this folder);
#   cmake -DOUTPUT=runtime.js -P JoinRuntime.cmake writes the joined script, once every
#   .js file under core/ and adapters/ is in a list and every listed file exists.
set(KORVEL_RUNTIME_CORE
    core/state.js        # the public object, the constants, the session's state, errors
    core/elements.js     # the toolkit's elements and the adapter of each kind
    core/validation.js   # Wt.validator
    core/answers.js      # answers, required scripts and style sheets
    core/operations.js   # the operations of an answer, animations
    core/events.js       # events, form values, signals, drag and drop
    core/requests.js     # requests, the long poll, keep-alives, uploads, the end
    core/socket.js       # the WebSocket
    core/paths.js        # internal paths
    core/kit.js          # what the adapter files get
    core/start.js)       # runs the adapter files, then starts the page
set(KORVEL_RUNTIME_ADAPTERS
    adapters/inputs.js      # toggle, select, number, range, select-on-focus, color
    adapters/dates.js       # calendar, dateedit, timeedit
    adapters/suggest.js     # suggest
    adapters/popups.js      # popup, popupwidget
    adapters/buttons.js     # icon-button, menu-link
    adapters/dialog.js      # dialog
    adapters/itemview.js    # itemview
    adapters/painting.js    # painted, canvas, areamap
    adapters/textedit.js    # textedit
    adapters/media.js       # media, mediaplayer
    adapters/fileupload.js  # fileupload
    adapters/filedrop.js    # filedrop
    adapters/leaflet.js     # leaflet
    adapters/googlemap.js)  # googlemap

if(NOT CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  return()
endif()
cmake_minimum_required(VERSION 3.20)

set(here ${CMAKE_CURRENT_LIST_DIR})
file(GLOB found RELATIVE ${here} ${here}/core/*.js ${here}/adapters/*.js)
foreach(file IN LISTS found)
  if(NOT file IN_LIST KORVEL_RUNTIME_CORE AND NOT file IN_LIST KORVEL_RUNTIME_ADAPTERS)
    message(FATAL_ERROR "toolkit/js/${file} is in no list of JoinRuntime.cmake")
  endif()
endforeach()

# Each file is marked with its path, so that a line of the page's script is easily traced.
# An adapter file's function is in parentheses, which tells the engine to compile it at once
# rather than parse it twice (it is called as soon as the core has run).
set(script "// Joined from toolkit/js by JoinRuntime.cmake.\n'use strict';\n(function (adapterFiles) {\n")
foreach(file IN LISTS KORVEL_RUNTIME_CORE)
  file(READ ${here}/${file} text)
  string(APPEND script "// --- ${file}\n${text}")
endforeach()
string(APPEND script "})([\n")
foreach(file IN LISTS KORVEL_RUNTIME_ADAPTERS)
  file(READ ${here}/${file} text)
  string(APPEND script "// --- ${file}\n(function (kit) {\n${text}}),\n")
endforeach()
string(APPEND script "]);\n")
file(WRITE ${OUTPUT}.tmp "${script}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
