# Installing as a desktop application: the two executables in GNU directories, the desktop entry
# with the file types it opens, the icon in the hicolor theme, AppStream metadata, the manual page
# of zabc, its bash completion, the examples, the language reference and the VS Code extension;
# and the Debian package made from the same rules (`make package` in the build folder, or
# `make package` at the top).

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
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${ZAB_DOC_DIR})
# The language reference, and the VS Code extension folder that users copy into their editor.
install(FILES ${PROJECT_SOURCE_DIR}/docs/ZM4.md DESTINATION ${ZAB_DOC_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/editors/vscode/ DESTINATION ${ZAB_DOC_DIR}/vscode)

# zabc.1 from zabc's own --help-all and --version, so that it never lags behind the options.
find_program(HELP2MAN help2man)
if(HELP2MAN AND NOT CMAKE_CROSSCOMPILING)
  set(ZAB_MAN_PAGE ${CMAKE_BINARY_DIR}/man/zabc.1.gz)
  add_custom_command(
    OUTPUT ${ZAB_MAN_PAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    # A sanitizer build's leak report at exit would only get in the way of the page.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${HELP2MAN} --no-info --no-discard-stderr --help-option=--help-all
            "--name=compile ZM4 programs into binary programs and send them to the robot"
            --include=${ZAB_DATA_DIR}/zabc.h2m --output=${CMAKE_BINARY_DIR}/man/zabc.1
            $<TARGET_FILE:zabc>
    COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/man/zabc.1
    DEPENDS zabc ${ZAB_DATA_DIR}/zabc.h2m
    COMMENT "Writing the manual page of zabc"
    VERBATIM)
  add_custom_target(zabc_man ALL DEPENDS ${ZAB_MAN_PAGE})
  install(FILES ${ZAB_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "help2man not found: zabc's manual page is neither built nor installed "
                  "(scripts/install-deps.sh installs it)")
endif()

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

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zabcompiler)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compiler of ZM4 robot programs into binary programs")
# One string: the lines of a list would come out joined by ";". The summary goes first by itself.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Compiles a ZM4 program of the first-generation humanoid robot, with every program it\n"
    "calls, into one binary program for the second generation; writes it as a .BIN file or\n"
    "into the robot's STARTUP.BIN, and sends it to the robot for an immediate run.\n"
    "The package holds the ZabCompiler window and the zabc command line.")
set(ZAB_PACKAGE_MAINTAINER "ZabCompiler developers <zabcompiler@localhost>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZAB_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries' packages come from dpkg-shlibdeps; Japanese button texts and a Japanese font
# are what the window should have, but it runs without them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-noto-cjk")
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
