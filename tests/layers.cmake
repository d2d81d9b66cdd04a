# Checks that every include of the core points down: a core file includes its own folder
# or a folder of a lower layer, and nothing of the window, the ports or the simulator; an
# include written with blanks or as a relative path is caught too. And that the simulator
# takes from the core only its number texts, its model table and the platform seams, never
# the station's limits or rules (it is the other end of the wire).
# Run as: cmake -DCORE_DIR=<src/core> -DSIM_DIR=<src/sim> -P layers.cmake
set(layers
  "common:0" "platform:0" "instrument:1" "shell:2" "link:3" "designer:4" "run:5"
  "download:6" "files:7" "utility:8" "terminal:8" "station:9")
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
  file(STRINGS "${CORE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "#include " line "${line}")
    if(line MATCHES "\"\\.\\./|\"\\./")
      list(APPEND faults "${source}: ${line} is a relative include")
    elseif(line MATCHES "^#include <Q" OR line MATCHES "^#include \"(sim|app|port)/"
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

if(SIM_DIR)
  file(GLOB_RECURSE sim_sources RELATIVE "${SIM_DIR}" "${SIM_DIR}/*.h" "${SIM_DIR}/*.cpp")
  foreach(source IN LISTS sim_sources)
    file(STRINGS "${SIM_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "#include " line "${line}")
      if(line MATCHES "^#include \"([a-z_]+)/" AND
         NOT line MATCHES "^#include \"(sim|common|platform)/" AND
         NOT line MATCHES "^#include \"instrument/(model_table|test_function)\\.h\"")
        list(APPEND faults "src/sim/${source}: ${line} takes the station's own rules")
      elseif(line MATCHES "\"\\.\\./|\"\\./")
        list(APPEND faults "src/sim/${source}: ${line} is a relative include")
      endif()
    endforeach()
  endforeach()
endif()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes that break the layers:\n${text}")
endif()
