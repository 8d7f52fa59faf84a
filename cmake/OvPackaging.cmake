# Where `cmake --install` puts the program, and the Debian package CPack makes
# of it (`cpack -G DEB` in the build folder).
#
# The program finds data/app.so and assets/ in its own folder, so the three
# stay together: on Linux in lib/ostrellvelmora under the prefix, with the
# command in bin/ (a link; the program resolves its own folder through it),
# the menu entry in share/applications and the icon in the hicolor theme, as
# a desktop expects of a program installed under /usr or /usr/local. Windows
# keeps the one folder at the top of the prefix.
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
install(FILES "${PROJECT_BINARY_DIR}/packaging/ostrellvelmora" DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${ov_packaging_source}/ostrellvelmora.desktop"
  DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/applications")
file(GLOB ov_icon_sizes RELATIVE "${ov_icon_source}" CONFIGURE_DEPENDS "${ov_icon_source}/*")
foreach(size IN LISTS ov_icon_sizes)
  install(FILES "${ov_icon_source}/${size}/ostrellvelmora.png"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}/apps")
endforeach()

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
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package carries the program, not its debug info.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Ostrell Velmora client developers <client@ostrellvelmora.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${ov_runtime_depends}")
include(CPack)
