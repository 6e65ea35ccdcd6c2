# Installs the ready suite folder under <prefix>/lib/fragwatch-suite, start commands in
# <prefix>/bin, desktop entries and icons. The suite folder must stay writable by its
# user: the programs keep their state files there and the Updater replaces files in it.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix" FORCE)
endif()
set(SUITE_INSTALL_DIR lib/fragwatch-suite)

install(CODE [[
  set(suite "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/fragwatch-suite")
  execute_process(
    COMMAND sh -c "mkdir -p \"$1\" 2>/dev/null && probe=\"$1/.write-probe.$$\" && : > \"$probe\" 2>/dev/null && rm -f \"$probe\"" sh "${suite}"
    RESULT_VARIABLE writable)
  if(NOT writable EQUAL 0)
    message(FATAL_ERROR
      "Cannot install into ${CMAKE_INSTALL_PREFIX}: the suite folder ${suite} must be "
      "writable by the user who runs the programs (they keep their state files there and "
      "the Updater replaces files in it). Install into a prefix you own, such as the "
      "default ~/.local: scripts/install, or cmake --install <build> --prefix ~/.local")
  endif()
]])

install(TARGETS FragWatch Playdeck Updater fwquery RUNTIME DESTINATION ${SUITE_INSTALL_DIR})
install(FILES ${SUITE_DIR}/sBar.bmp ${SUITE_DIR}/PDeck.bmp DESTINATION ${SUITE_INSTALL_DIR})
install(FILES ${SUITE_DIR}/Games.ini DESTINATION ${SUITE_INSTALL_DIR})
install(DIRECTORY ${SUITE_DIR}/flags DESTINATION ${SUITE_INSTALL_DIR} OPTIONAL)
install(FILES ${SUITE_DIR}/images/ButRound.bmp ${SUITE_DIR}/images/ButWin.bmp
  DESTINATION ${SUITE_INSTALL_DIR}/images)

# Start commands find the suite folder from where they are, so the prefix can move.
foreach(pair "fragwatch:FragWatch.exe" "playdeck:Playdeck.exe" "fwquery:fwquery")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 command)
  list(GET pair 1 program)
  set(SUITE_PROGRAM ${program})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/start-command.in
    ${CMAKE_BINARY_DIR}/packaging/${command} @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/${command} DESTINATION bin)
endforeach()

foreach(icon fragwatch playdeck)
  foreach(size 48 256)
    install(FILES ${SUITE_ICON_DIR}/${icon}-${size}.png
      DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${icon}.png)
  endforeach()
endforeach()

install(FILES ${SUITE_MAN_PAGES} DESTINATION share/man/man1)
install(FILES ${SUITE_METAINFO} DESTINATION share/metainfo)

# The desktop entries name the start commands by their installed path, known only now.
install(CODE "set(SUITE_PACKAGING_DIR \"${PROJECT_SOURCE_DIR}/packaging\")")
install(CODE [[
  foreach(entry fragwatch playdeck)
    set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/${entry}.desktop")
    file(READ "${SUITE_PACKAGING_DIR}/${entry}.desktop.in" text)
    string(REPLACE "@BINDIR@" "${CMAKE_INSTALL_PREFIX}/bin" text "${text}")
    message(STATUS "Installing: ${target}")
    file(WRITE "${target}" "${text}")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
  endforeach()
]])

# Last: the list of what was installed, which scripts/uninstall removes exactly.
install(CODE [[
  set(list "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/fragwatch-suite/installed-files.txt")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${list}")
  list(REMOVE_DUPLICATES CMAKE_INSTALL_MANIFEST_FILES)
  string(REPLACE ";" "\n" lines "${CMAKE_INSTALL_MANIFEST_FILES}")
  file(WRITE "${list}" "${lines}\n")
]])
