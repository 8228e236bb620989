# cmake -DSOURCE_DIR=<tree> -DCLANG_FORMAT=<clang-format> -P CheckFormat.cmake
# Fails when a C++ file of src/, tests/, bench/ or fuzz/ is not laid out as .clang-format says,
# naming each place (clang-format --dry-run -Werror). `clang-format -i FILE` mends one.
cmake_minimum_required(VERSION 3.24)
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(files)
foreach(folder src tests bench fuzz)
  file(GLOB_RECURSE found ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  list(APPEND files ${found})
endforeach()
# The layer check's small trees show faults of their own, not of layout.
list(FILTER files EXCLUDE REGEX "/tests/fixtures/")
execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run -Werror ${files}
                WORKING_DIRECTORY ${SOURCE_DIR}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Files differ from .clang-format (see above); clang-format -i FILE mends one")
endif()
message(STATUS "Every file follows .clang-format.")
