# Packs the Windows download (cmake -P, called by the windows-zip target):
#   zabc.exe (stripped), zabc.txt (the user's guide's command-line page), the example programs and a
#   sample ZabCompiler.ini made from the settings table, in ZabCompiler-windows.zip.
# Variables: EXE, STRIP, SOURCE_DIR, OUT_DIR.
set(stage ${OUT_DIR}/ZabCompiler-windows)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/examples)

execute_process(COMMAND ${STRIP} -o ${stage}/zabc.exe ${EXE} RESULT_VARIABLE stripped)
if(NOT stripped EQUAL 0)
  message(FATAL_ERROR "could not strip ${EXE}")
endif()

# The user's guide page of the command line, as plain text for a read-me: links reduced to their
# text (the other pages are not in the download), remarks left for the documents' editors
# dropped, and Windows line ends.
file(READ ${SOURCE_DIR}/docs/command-line.md section)
string(REGEX REPLACE "\\[([^]]*)\\]\\([^)\n]*\\)" "\\1" section "${section}")
string(REGEX REPLACE "<!--[^>]*-->\n\n" "" section "${section}")
if(section MATCHES "\\]\\(" OR section MATCHES "<!--")
  message(FATAL_ERROR "docs/command-line.md: a link or remark that zabc.txt cannot take")
endif()
string(REPLACE "\n" "\r\n" section "${section}")
file(WRITE ${stage}/zabc.txt "${section}")

file(GLOB examples ${SOURCE_DIR}/examples/*)
file(COPY ${examples} DESTINATION ${stage}/examples)

# A sample settings file: every key whose default says something, as the tool reads it when the
# key is missing. Keys that default to an empty text or to 0 are left out.
file(STRINGS ${SOURCE_DIR}/src/base/SettingsKeys.def lines REGEX "^SETTING\\(")
set(section_now "")
set(ini "")
foreach(line IN LISTS lines)
  # The help text that follows the default number (on this line or the next) is not needed here.
  if(NOT line MATCHES "^SETTING\\([A-Za-z]+, *\"([A-Z]+)\", *\"([A-Z_]+)\", *\"([^\"]*)\", *(-?[0-9]+)[,)]")
    message(FATAL_ERROR "unexpected settings line: ${line}")
  endif()
  set(sec ${CMAKE_MATCH_1})
  set(key ${CMAKE_MATCH_2})
  set(text "${CMAKE_MATCH_3}")
  set(number ${CMAKE_MATCH_4})
  if(NOT text STREQUAL "")
    set(value "${text}")
  elseif(NOT number EQUAL 0)
    set(value ${number})
  else()
    continue()
  endif()
  if(NOT sec STREQUAL section_now)
    if(NOT ini STREQUAL "")
      string(APPEND ini "\r\n")
    endif()
    string(APPEND ini "[${sec}]\r\n")
    set(section_now ${sec})
  endif()
  string(APPEND ini "${key}=${value}\r\n")
endforeach()
file(WRITE ${stage}/ZabCompiler.ini.sample "${ini}")

file(REMOVE ${OUT_DIR}/ZabCompiler-windows.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT_DIR}/ZabCompiler-windows.zip --format=zip
                        ZabCompiler-windows
                WORKING_DIRECTORY ${OUT_DIR} RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  message(FATAL_ERROR "could not write ZabCompiler-windows.zip")
endif()
