# The Debian package (scripts/package, or cpack in the build folder): the files of a
# per-user install under /usr, and what a package of the distribution carries besides:
# the copyright file, the changelog, and the mark that tells the programs the package
# manager owns their folder (their state then goes to the user's state folder, StateFolder.h).
set(SUITE_WEBSITE "https://fragwatch.example.org" CACHE STRING
  "The suite's web site; its docs/ folder holds the screenshots the AppStream data names")
set(SUITE_PACKAGE_MAINTAINER "FragWatch suite developers <developers@fragwatch.example.org>"
  CACHE STRING "The Debian package's maintainer, name <address>")
set(SUITE_RELEASE_DATE 2026-12-15) # of PROJECT_VERSION

# The AppStream id is the web site's host name backwards, as software centres expect.
string(REGEX REPLACE "^[a-z]+://([^/:]+).*$" "\\1" host "${SUITE_WEBSITE}")
string(REPLACE "." ";" labels "${host}")
list(REVERSE labels)
list(JOIN labels "." SUITE_APPSTREAM_ID)
string(TOLOWER "${SUITE_APPSTREAM_ID}" SUITE_APPSTREAM_ID)
execute_process(COMMAND date -u -R -d "${SUITE_RELEASE_DATE}"
  OUTPUT_VARIABLE SUITE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)

set(packaging ${CMAKE_BINARY_DIR}/packaging)
# SuiteInstall.cmake installs the manual page and the AppStream data named here.
configure_file(${PROJECT_SOURCE_DIR}/packaging/fragwatch.metainfo.xml.in
  ${packaging}/${SUITE_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${packaging}/doc/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${packaging}/doc/changelog @ONLY)
# Debian's manual pages and changelogs are compressed to the most, without a time stamp.
set(compressed ${packaging}/fwquery.1.gz ${packaging}/doc/changelog.gz)
add_custom_command(OUTPUT ${compressed}
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/fwquery.1 > ${packaging}/fwquery.1.gz
  COMMAND gzip -9 -n -c ${packaging}/doc/changelog > ${packaging}/doc/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/fwquery.1 ${packaging}/doc/changelog
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(suite_package_files ALL DEPENDS ${compressed})

set(SUITE_MAN_PAGES ${packaging}/fwquery.1.gz)
set(SUITE_METAINFO ${packaging}/${SUITE_APPSTREAM_ID}.metainfo.xml)

# Run by cpack on the staged files, before they are packed.
configure_file(${PROJECT_SOURCE_DIR}/packaging/PackageFiles.cmake.in
  ${packaging}/PackageFiles.cmake @ONLY)

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE SUITE_DEB_ARCH
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fragwatch-suite)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_FILE_NAME "fragwatch-suite_${PROJECT_VERSION}_${SUITE_DEB_ARCH}.deb")
# Staged with DESTDIR, so that the install steps see /usr as the prefix they write into
# the desktop entries.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${packaging}/PackageFiles.cmake)
set(CPACK_PACKAGE_CONTACT "${SUITE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SUITE_PACKAGE_MAINTAINER}")
# Not "games": that section is for the games themselves, in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SUITE_WEBSITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The windows name "Arial" and "Times New Roman"; these faces have their metrics. The
# servers' countries come from the system's location database, kept current by "location",
# through its library, which the programs load when they first place a server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, libloc1, libloc-database")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "openarena, wine, location")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "server browser and launcher for Quake III engine games")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "FragWatch asks the master servers of Quake III Arena, OpenArena, ioquake3,
Quake3e or Urban Terror for the public game servers, queries every server and
lists those that meet your search criteria, with their players and settings.
It finds a player on any server and starts the game connected to the chosen
server. Favourites, recent servers and friends are kept.
.
The suite also holds Playdeck, a launcher with a panel of skinned buttons for
your games, and fwquery, the browser's refresh on the command line, printed
as text or JSON.")
include(CPack)
