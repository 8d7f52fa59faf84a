# Where `cmake --install` puts the program, and the Debian package CPack makes
# of it (`cpack -G DEB` in the build folder).
#
# The program finds data/app.so and assets/ in its own folder, so the three
# stay together: on Linux in lib/ostrellvelmora under the prefix, with the
# command in games/ (a link; the program resolves its own folder through it;
# games/ is where Debian puts a game's command, on every user's PATH), the
# menu entry in share/applications, the icon in the hicolor theme, and the
# copyright file and compressed changelog in share/doc/ostrellvelmora, as a
# desktop and Debian's checks expect of a program installed under /usr or
# /usr/local. Windows keeps the one folder at the top of the prefix.
if(WIN32)
  set(OV_INSTALL_PROGRAM_DIR ".")
  return()
endif()

include(GNUInstallDirs)
set(OV_INSTALL_PROGRAM_DIR "lib/ostrellvelmora")

set(ov_packaging_source "${CMAKE_CURRENT_LIST_DIR}/../packaging/linux")
set(ov_icon_source "${CMAKE_CURRENT_LIST_DIR}/../assets/images/runner/hicolor")

file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/packaging")
file(CREATE_LINK "../${OV_INSTALL_PROGRAM_DIR}/ostrellvelmora" "${PROJECT_BINARY_DIR}/packaging/ostrellvelmora"
  SYMBOLIC)
install(FILES "${PROJECT_BINARY_DIR}/packaging/ostrellvelmora" DESTINATION games)
install(FILES "${ov_packaging_source}/ostrellvelmora.desktop"
  DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/applications")
file(GLOB ov_icon_sizes RELATIVE "${ov_icon_source}" CONFIGURE_DEPENDS "${ov_icon_source}/*")
foreach(size IN LISTS ov_icon_sizes)
  install(FILES "${ov_icon_source}/${size}/ostrellvelmora.png"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}/apps")
endforeach()

# The copyright file, and the changelog compressed as Debian wants it: at
# the highest level, without a name or time in the gzip header.
set(ov_doc_dir "${CMAKE_INSTALL_DATAROOTDIR}/doc/ostrellvelmora")
configure_file("${ov_packaging_source}/changelog.in" "${PROJECT_BINARY_DIR}/packaging/changelog" @ONLY)
add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/packaging/changelog.gz"
  COMMAND gzip -9 -n -c changelog > changelog.gz
  WORKING_DIRECTORY "${PROJECT_BINARY_DIR}/packaging"
  DEPENDS "${PROJECT_BINARY_DIR}/packaging/changelog"
  VERBATIM)
add_custom_target(ov_package_changelog ALL DEPENDS "${PROJECT_BINARY_DIR}/packaging/changelog.gz")
install(FILES "${ov_packaging_source}/copyright" "${PROJECT_BINARY_DIR}/packaging/changelog.gz"
  DESTINATION "${ov_doc_dir}")

# The package depends on what the program needs at run time; the install
# script that sets up a build machine keeps that list.
execute_process(
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../scripts/install-deps.sh" --runtime-packages
  OUTPUT_VARIABLE ov_runtime_packages
  OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE ov_runtime_status)
if(NOT ov_runtime_status EQUAL 0 OR ov_runtime_packages STREQUAL "")
  message(FATAL_ERROR "scripts/install-deps.sh --runtime-packages gave no package list")
endif()
string(REPLACE "\n" ", " ov_runtime_depends "${ov_runtime_packages}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ostrellvelmora)
set(CPACK_PACKAGE_VENDOR "Ostrell Velmora")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client of the online role-playing game Ostrell Velmora")
set(CPACK_PACKAGE_DESCRIPTION
  "Ostrell Velmora is an online role-playing game with a Japanese interface.
This program is its desktop client: a player registers or logs in, chooses
one of up to three characters and plays from one home screen, travelling
between places, watching the battles the server fights by the logic the
player writes, crafting, trading at shops, the bank, the player market and
with other players, and chatting with friends and groups.
.
The game server is the authority: the client shows what it sends and sends
the player's commands. Playing needs an account on the game server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package carries the program, not its debug info.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Ostrell Velmora client developers <client@ostrellvelmora.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${ov_runtime_depends}")
include(CPack)
