# Packs the Windows download (cmake -P, called by the windows-zip target):
# Packs the Windows download (cmake -P, called by the windows-zip target):
#   ZabCompiler.exe and zabc.exe (stripped), README.txt (Japanese and English), zabc.txt (the
#   user's guide's command-line page), the example programs, a sample ZabCompiler.ini made from
#   the settings table, LICENSE and THIRD-PARTY-NOTICES.txt (the licences of what is linked in,
#   from the copyright files of their Debian packages), in ZabCompiler-windows.zip.
# Variables: EXE, WINDOW_EXE, STRIP, SOURCE_DIR, OUT_DIR, VERSION, DOC_DIR (/usr/share/doc).
set(stage ${OUT_DIR}/ZabCompiler-windows)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/examples)
if(NOT DOC_DIR)
  set(DOC_DIR /usr/share/doc)
endif()

foreach(exe IN ITEMS ${EXE} ${WINDOW_EXE})
  get_filename_component(name ${exe} NAME)
  execute_process(COMMAND ${STRIP} -o ${stage}/${name} ${exe} RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "could not strip ${exe}")
  endif()
endforeach()

# Text files with Windows line ends.
function(write_crlf path text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${path} "${text}")
endfunction()

file(READ ${SOURCE_DIR}/data/windows/README.txt readme_txt)
string(REPLACE "@VERSION@" "${VERSION}" readme_txt "${readme_txt}")
write_crlf(${stage}/README.txt "${readme_txt}")
file(READ ${SOURCE_DIR}/LICENSE licence)
write_crlf(${stage}/LICENSE.txt "${licence}")

# The notices: the paragraphs of a machine-readable Debian copyright file whose Files field
# matches `files` (and not `skip`), with the licence paragraphs they name.
function(debian_notices out package files skip)
  set(path ${DOC_DIR}/${package}/copyright)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "${path} is missing: install ${package}")
  endif()
  file(READ ${path} text)
  # Paragraphs are split on blank lines; ";" would split them further, so it is set aside.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REGEX REPLACE "\n[ \t]*\n" ";" paragraphs "${text}")
  set(chosen "")
  set(licences)
  foreach(paragraph IN LISTS paragraphs)
    if(paragraph MATCHES "^Files:" AND paragraph MATCHES "${files}" AND
       (skip STREQUAL "" OR NOT paragraph MATCHES "${skip}"))
      string(APPEND chosen "${paragraph}\n\n")
      string(REGEX MATCH "\nLicense: *([^\n]+)" found "${paragraph}")
      list(APPEND licences "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES licences)
  foreach(licence IN LISTS licences)
    set(text_found FALSE)
    foreach(paragraph IN LISTS paragraphs)
      if(paragraph MATCHES "^License: *([^\n]+)\n" AND CMAKE_MATCH_1 STREQUAL licence)
        string(APPEND chosen "${paragraph}\n\n")
        set(text_found TRUE)
        break()
      endif()
    endforeach()
    # Debian leaves the common licences out of the file and points to its own copies.
    set(common /usr/share/common-licenses/${licence})
    if(licence STREQUAL "BSD-3-clause")
      set(common /usr/share/common-licenses/BSD)
    endif()
    if(NOT text_found AND EXISTS ${common} AND NOT licence MATCHES "^public-domain")
      file(READ ${common} common_text)
      string(REPLACE ";" "<semicolon>" common_text "${common_text}")
      string(APPEND chosen "License: ${licence}\n${common_text}\n\n")
    endif()
  endforeach()
  string(REPLACE "<semicolon>" ";" chosen "${chosen}")
  set(${out} "${chosen}" PARENT_SCOPE)
endfunction()

set(notices "ZabCompiler.exe and zabc.exe are linked statically with the libraries below; their\n")
string(APPEND notices "licences follow, as the Debian packages they were built from state them.\n")
string(APPEND notices "The GCC runtime (libstdc++, libgcc) is covered by the GCC Runtime Library\n")
string(APPEND notices "Exception and needs no notice.\n\n")
debian_notices(winpthreads mingw-w64-x86-64-dev "mingw-w64-libraries/winpthreads/" "tests_pthread")
debian_notices(cli11 libcli11-dev "Files: \\*\n" "")
debian_notices(json nlohmann-json3-dev "Files: \\*\n|to_chars|serializer" "")
foreach(part IN ITEMS "winpthreads (MinGW-w64)|${winpthreads}" "CLI11 (zabc.exe)|${cli11}"
                      "nlohmann-json (zabc.exe)|${json}")
  string(FIND "${part}" "|" bar)
  string(SUBSTRING "${part}" 0 ${bar} title)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${part}" ${bar} -1 body)
  string(APPEND notices "==== ${title} ====\n\n${body}")
endforeach()
write_crlf(${stage}/THIRD-PARTY-NOTICES.txt "${notices}")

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
