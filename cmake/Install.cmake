# Installing as a desktop application: the two executables in GNU directories, the desktop entry
# with the file types it opens, the icon in the hicolor theme, AppStream metadata, the manual pages
# of zabc and ZabCompiler, zabc's bash completion, the examples, the language reference, the
# copyright file and the changelog, and the VS Code extension; and the Debian package made from
# the same rules (`make package` in the build folder, or `make package` at the top).
#
# Nothing here strips: `cmake --install --strip` does for a user's own install, and the package
# build leaves it to the packaging tools (CPack here, dh_strip in a distribution's build), which
# keep the debugging information apart.

include(GNUInstallDirs)
# Debian keeps a package's documents under its package name (GNUInstallDirs would use the
# project's, and may have been set up by a library's package configuration already).
set(ZAB_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/zabcompiler)

set(ZAB_APP_ID org.zabcompiler.ZabCompiler)
set(ZAB_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
# The sizes of the hicolor theme that menus, docks and the task switcher ask for.
set(ZAB_ICON_SIZES 16 22 24 32 48 64 128 256)

install(TARGETS zabc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ZAB_DATA_DIR}/zabc.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME zabc)
# zsh and fish completions, made with the bash one from data/zabc-completion-lists.sh, where
# Debian's zsh and fish look for the completions of packages.
install(FILES ${ZAB_DATA_DIR}/zabc.zsh-completion
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions RENAME _zabc)
install(FILES ${ZAB_DATA_DIR}/zabc.fish
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${ZAB_DOC_DIR}/examples)
# The README with the pages it links (the user's guide in docs/ with its pictures, HACKING.md),
# laid out as in the source tree, so that every link of the installed README leads somewhere.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/HACKING.md
        DESTINATION ${ZAB_DOC_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${ZAB_DOC_DIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
# The VS Code extension folder, for a copy into the editor's extensions (`make vscode` packs it
# as a .vsix instead): data the tool ships, so not under doc/, which may be left out.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/editors/vscode/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zabcompiler/vscode
        PATTERN .vscodeignore EXCLUDE)

# The Debian package's maintainer, named in its control file and in the changelog. The project
# has no mail domain of its own yet: the address is a placeholder in the reserved .example
# domain, to be set by whoever publishes the package.
set(ZAB_PACKAGE_MAINTAINER "ZabCompiler maintainers <maintainers@zabcompiler.example>"
    CACHE STRING "Maintainer field of the Debian package")
# A build folder configured before keeps the old default, an address on localhost, in its cache.
if(ZAB_PACKAGE_MAINTAINER STREQUAL "ZabCompiler developers <zabcompiler@localhost>")
  set(ZAB_PACKAGE_MAINTAINER "ZabCompiler maintainers <maintainers@zabcompiler.example>"
      CACHE STRING "Maintainer field of the Debian package" FORCE)
endif()

# The copyright file in Debian's machine-readable form (the project's licence and those of what
# the programs link or have compiled in), and the changelog made from CHANGELOG.md; both
# gzipped or not as Debian keeps them.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${ZAB_DOC_DIR})
set(ZAB_CHANGELOG ${CMAKE_BINARY_DIR}/changelog)
add_custom_command(
  OUTPUT ${ZAB_CHANGELOG}.gz
  COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DOUTPUT=${ZAB_CHANGELOG}
          -DPACKAGE=zabcompiler -DVERSION=${PROJECT_VERSION}
          "-DMAINTAINER=${ZAB_PACKAGE_MAINTAINER}"
          -P ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMAND gzip -9nf ${ZAB_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMENT "Writing the Debian changelog from CHANGELOG.md"
  VERBATIM)
add_custom_target(zab_changelog ALL DEPENDS ${ZAB_CHANGELOG}.gz)
install(FILES ${ZAB_CHANGELOG}.gz DESTINATION ${ZAB_DOC_DIR})
# What lintian is told to accept, each with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/zabcompiler.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME zabcompiler)

# The manual pages, written by hand (data/man); the build puts in the version and the date of the
# newest release in CHANGELOG.md, and gzips them as man-db and Debian expect.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ZAB_RELEASE_LINE REGEX "^## " LIMIT_COUNT 1)
if(NOT ZAB_RELEASE_LINE MATCHES "\\(([0-9-]+)\\)")
  message(FATAL_ERROR "CHANGELOG.md has no '## VERSION (YYYY-MM-DD)' heading")
endif()
set(ZAB_MAN_DATE ${CMAKE_MATCH_1})
set(ZAB_MAN_PAGES)
foreach(page zabc ZabCompiler)
  if(page STREQUAL "ZabCompiler" AND NOT TARGET ZabCompiler)
    continue()
  endif()
  # The page as man reads it in man/page/ (the tests read it there), gzipped into man/.
  configure_file(${ZAB_DATA_DIR}/man/${page}.1.in ${CMAKE_BINARY_DIR}/man/page/${page}.1 @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/man/page/${page}.1
            ${CMAKE_BINARY_DIR}/man/${page}.1
    COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/man/${page}.1
    DEPENDS ${CMAKE_BINARY_DIR}/man/page/${page}.1
    COMMENT "Compressing the manual page ${page}.1"
    VERBATIM)
  list(APPEND ZAB_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
endforeach()
add_custom_target(zab_man ALL DEPENDS ${ZAB_MAN_PAGES})
install(FILES ${ZAB_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TARGET ZabCompiler)
  install(TARGETS ZabCompiler RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${ZAB_DATA_DIR}/${ZAB_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  install(FILES ${ZAB_DATA_DIR}/${ZAB_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
  install(FILES ${ZAB_DATA_DIR}/${ZAB_APP_ID}.mime.xml
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages RENAME ${ZAB_APP_ID}.xml)
  install(FILES ${ZAB_DATA_DIR}/${ZAB_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)

  # The PNGs are the window's own drawing (AppIcon.cpp) at each size.
  add_executable(ZabIconPngs ${PROJECT_SOURCE_DIR}/src/gui/iconpngs/IconPngs.cpp)
  target_link_libraries(ZabIconPngs PRIVATE zabgui)
  set(ZAB_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
  set(ZAB_ICON_PNGS)
  foreach(size IN LISTS ZAB_ICON_SIZES)
    list(APPEND ZAB_ICON_PNGS ${ZAB_ICON_DIR}/${size}x${size}/apps/${ZAB_APP_ID}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${ZAB_ICON_PNGS}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:ZabIconPngs> ${ZAB_ICON_DIR} ${ZAB_APP_ID} ${ZAB_ICON_SIZES}
    DEPENDS ZabIconPngs
    COMMENT "Drawing the icon's PNG files"
    VERBATIM)
  add_custom_target(zab_icon_pngs ALL DEPENDS ${ZAB_ICON_PNGS})
  install(DIRECTORY ${ZAB_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons)
endif()

# A stripping install (`cmake --install --strip`, and CPack's CPACK_STRIP_FILES) also drops the
# .comment and .note sections the toolchain leaves in the executables, as Debian's dh_strip does:
# nothing at run time reads them. Runs after the executables' own rules, which strip first.
set(ZAB_STRIPPED_PROGRAMS zabc)
if(TARGET ZabCompiler)
  list(APPEND ZAB_STRIPPED_PROGRAMS ZabCompiler)
endif()
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${ZAB_STRIPPED_PROGRAMS})
      execute_process(
        COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
        RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR \"could not strip \${program}\")
      endif()
    endforeach()
  endif()")

# After an install where the desktop reads it (not into a staging folder: DESTDIR, or CPack's,
# whose package has the system's triggers do the same), the MIME and desktop databases are
# refreshed when their tools are there, so that the file types open with the window at once.
if(TARGET ZabCompiler)
  install(CODE [[
    set(zab_share "${CMAKE_INSTALL_PREFIX}/share")
    if("$ENV{DESTDIR}" STREQUAL "" AND NOT CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/")
      find_program(ZAB_UPDATE_MIME update-mime-database)
      find_program(ZAB_UPDATE_DESKTOP update-desktop-database)
      if(ZAB_UPDATE_MIME)
        message(STATUS "Refreshing the MIME database in ${zab_share}/mime")
        execute_process(COMMAND "${ZAB_UPDATE_MIME}" "${zab_share}/mime")
      endif()
      if(ZAB_UPDATE_DESKTOP)
        message(STATUS "Refreshing the desktop database in ${zab_share}/applications")
        execute_process(COMMAND "${ZAB_UPDATE_DESKTOP}" -q "${zab_share}/applications")
      endif()
    endif()
  ]])
endif()

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zabcompiler)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compiler of ZM4 robot programs into binary programs")
# One string: the lines of a list would come out joined by ";". The summary goes first by itself.
# Lines of at most 79 characters, as Debian's tools show them.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Compiles a ZM4 program of the first-generation humanoid robot, with every\n"
    "program it calls, into one binary program for the second generation; writes\n"
    "it as a .BIN file or into the robot's STARTUP.BIN, and sends it to the robot\n"
    "for an immediate run.\n"
    "The package holds the ZabCompiler window and the zabc command line.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZAB_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries' packages come from dpkg-shlibdeps; Japanese button texts and a Japanese font
# are what the window should have, but it runs without them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-noto-cjk")
# CPack is the packaging tool that strips here (see the stripping rule above).
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

if(ZAB_BUILD_TESTS AND NOT ZAB_SANITIZE)
  # The installed files validate, the package holds what it should, bash completes as it should.
  # (The sanitizer build repeats the suites for memory faults; what it installs is not its matter.)
  add_test(NAME install_validates
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/installed-files.sh
                   ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  add_test(NAME package_contents
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/package-contents.sh
                   ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  add_test(NAME bash_completion
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/bash-completion.sh
                   ${ZAB_DATA_DIR}/zabc.bash-completion $<TARGET_FILE:zabc>)
  # The manual pages against what the programs' own help lists.
  set(ZAB_MAN_TEST_ARGS $<TARGET_FILE:zabc> ${CMAKE_BINARY_DIR}/man/page/zabc.1)
  if(TARGET ZabCompiler)
    list(APPEND ZAB_MAN_TEST_ARGS $<TARGET_FILE:ZabCompiler> ${CMAKE_BINARY_DIR}/man/page/ZabCompiler.1)
    add_test(NAME window_without_display
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/no-display.sh
                     $<TARGET_FILE:ZabCompiler> ${PROJECT_VERSION})
  endif()
  add_test(NAME man_pages_describe_every_option
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/man-pages.sh ${ZAB_MAN_TEST_ARGS})
  add_test(NAME completions
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/completions.sh
                   ${PROJECT_SOURCE_DIR} $<TARGET_FILE:zabc>)
  # Both run the install rules over the same build folder.
  set_tests_properties(install_validates package_contents PROPERTIES RESOURCE_LOCK build_install)
endif()

if(ZAB_BUILD_TESTS)
  # The GUI tests render the theme's SVG to compare it with the window's drawing.
  if(TARGET zab_tests_gui)
    find_package(Qt6 REQUIRED COMPONENTS Svg)
    target_link_libraries(zab_tests_gui PRIVATE Qt6::Svg)
    target_compile_definitions(zab_tests_gui PRIVATE
      ZAB_ICON_SVG="${ZAB_DATA_DIR}/${ZAB_APP_ID}.svg")
  endif()
endif()
