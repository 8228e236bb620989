# cmake -DSOURCE_DIR=<src> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.24)  # run as a script too: IN_LIST and the rest
# Fails when a file of src/ includes a header of a layer that its own layer does not link, directly
# or through the layers it links (a higher layer, a sibling), or when a file of a layer that the
# window's commands link names the window's controls.
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(faults)
foreach(layer IN LISTS ZAB_LAYERS)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp
       ${SOURCE_DIR}/${layer}/*.def)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([a-z]+)/.*" "\\1" target "${line}")
      if(NOT target IN_LIST ZAB_LAYERS OR target STREQUAL layer)
        continue()
      endif()
      if(NOT target IN_LIST ZAB_LAYER_${layer}_REACH)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        list(APPEND faults "${shown} (${layer}) includes ${target}: ${line}")
      endif()
    endforeach()
    if(layer IN_LIST ZAB_LAYER_app_REACH)
      file(STRINGS ${file} mentions REGEX "WindowControls")
      if(mentions)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        list(APPEND faults "${shown} (${layer}) names the window's controls")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "Layer faults:\n  ${shown}")
endif()
message(STATUS "Every include points down the links of the stack.")
