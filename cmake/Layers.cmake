# The folders of src/ as a one-way stack, lowest first. Each layer is one library that links only
# the layers it names below it; a file may include headers of its own layer and of every layer its
# library reaches through these links, and nothing else (the layer check in tests/ reads this
# table too, so an include that the links do not carry is refused before it fails to link).
#
#   ZAB_LAYER_<name>_BELOW  the libraries it links
#   ZAB_LAYER_<name>_REACH  what follows from them: every layer it reaches, directly or not
set(ZAB_LAYERS platform base compiler output resolver transfer app gui win32 cli)

set(ZAB_LAYER_platform_BELOW)
set(ZAB_LAYER_base_BELOW platform)
set(ZAB_LAYER_compiler_BELOW base)
set(ZAB_LAYER_output_BELOW compiler)
set(ZAB_LAYER_resolver_BELOW compiler)
set(ZAB_LAYER_transfer_BELOW output)
set(ZAB_LAYER_app_BELOW resolver transfer)
set(ZAB_LAYER_gui_BELOW app)
set(ZAB_LAYER_win32_BELOW app)
set(ZAB_LAYER_cli_BELOW app)

# The layers are listed lowest first, so each one's links are closed before a layer above reads
# them.
set(closed)
foreach(layer IN LISTS ZAB_LAYERS)
  set(reach)
  foreach(below IN LISTS ZAB_LAYER_${layer}_BELOW)
    if(NOT below IN_LIST closed)
      message(FATAL_ERROR "Layers.cmake: ${layer} links ${below}, which is not listed before it")
    endif()
    list(APPEND reach ${below} ${ZAB_LAYER_${below}_REACH})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set(ZAB_LAYER_${layer}_REACH ${reach})
  list(APPEND closed ${layer})
endforeach()
unset(closed)
unset(reach)
