# The folders of src/ as a one-way stack, lowest first. Each layer is one library that links only
# the layers it names below it, and a file may include headers of its own layer or a lower one
# (the layer check in tests/ reads this table too).
#
#   ZAB_LAYER_<name>_RANK   where it stands: a file includes only folders of a smaller rank,
#                           or its own folder
#   ZAB_LAYER_<name>_BELOW  the libraries it links
set(ZAB_LAYERS platform base compiler output resolver transfer app gui cli)

set(ZAB_LAYER_platform_RANK 0)
set(ZAB_LAYER_base_RANK 1)
set(ZAB_LAYER_compiler_RANK 2)
set(ZAB_LAYER_output_RANK 3)
set(ZAB_LAYER_resolver_RANK 4)
set(ZAB_LAYER_transfer_RANK 4)
set(ZAB_LAYER_app_RANK 5)
set(ZAB_LAYER_gui_RANK 6)
set(ZAB_LAYER_cli_RANK 6)

set(ZAB_LAYER_platform_BELOW)
set(ZAB_LAYER_base_BELOW platform)
set(ZAB_LAYER_compiler_BELOW base)
set(ZAB_LAYER_output_BELOW compiler)
set(ZAB_LAYER_resolver_BELOW compiler)
set(ZAB_LAYER_transfer_BELOW output)
set(ZAB_LAYER_app_BELOW resolver transfer)
set(ZAB_LAYER_gui_BELOW app)
set(ZAB_LAYER_cli_BELOW app)
