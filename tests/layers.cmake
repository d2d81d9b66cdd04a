# Checks that every include of the core points down: a core file includes its own folder
# or a folder of a lower layer, and nothing of the window, the ports or the simulator.
# Run as: cmake -DCORE_DIR=<src/core> -P layers.cmake
set(layers
  "common:0" "platform:0" "instrument:1" "shell:2" "link:3" "designer:4" "download:5"
  "run:6" "files:7" "utility:8" "terminal:8" "station:9")
foreach(entry IN LISTS layers)
  string(REPLACE ":" ";" pair "${entry}")
  list(GET pair 0 folder)
  list(GET pair 1 level)
  set(level_${folder} ${level})
endforeach()

file(GLOB_RECURSE sources RELATIVE "${CORE_DIR}" "${CORE_DIR}/*.h" "${CORE_DIR}/*.cpp")
set(faults "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  if(NOT DEFINED level_${folder})
    list(APPEND faults "${source}: the folder '${folder}' has no layer")
    continue()
  endif()
  file(STRINGS "${CORE_DIR}/${source}" includes REGEX "^#include [\"<]")
  foreach(line IN LISTS includes)
    if(line MATCHES "^#include <Q" OR line MATCHES "^#include \"(sim|app|port)/"
       OR line MATCHES "serial_port\\.h\"$" AND NOT line MATCHES "platform/serial_port\\.h")
      list(APPEND faults "${source}: ${line} reaches outside the core")
    elseif(line MATCHES "^#include \"([a-z_]+)/")
      set(target "${CMAKE_MATCH_1}")
      if(NOT DEFINED level_${target})
        list(APPEND faults "${source}: ${line} names no core folder")
      elseif(NOT target STREQUAL folder AND NOT level_${target} LESS level_${folder})
        list(APPEND faults "${source}: ${line} points up or across")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Core includes that break the layers:\n${text}")
endif()
