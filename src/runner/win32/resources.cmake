# Writes the program's resource script (icon, manifest, version block) to
# OV_RUNNER_RESOURCES, for whichever Windows build compiles it. Needs
# OV_VERSION and OV_CLIENT_VERSION (cmake/OvVersion.cmake).
cmake_path(SET OV_RUNNER_ICON NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../../../assets/images/runner/ostrellvelmora.ico")
set(OV_RUNNER_MANIFEST "${CMAKE_CURRENT_LIST_DIR}/ostrellvelmora.manifest")
# The numeric version: major, minor, patch and the build suffix when it is a
# number (else 0).
string(REPLACE "." "," OV_VERSION_NUMBERS "${OV_VERSION}")
if(OV_BUILD_SUFFIX MATCHES "^[0-9]+$" AND OV_BUILD_SUFFIX LESS 65536)
  string(APPEND OV_VERSION_NUMBERS ",${OV_BUILD_SUFFIX}")
else()
  string(APPEND OV_VERSION_NUMBERS ",0")
endif()
set(OV_RUNNER_RESOURCES "${CMAKE_CURRENT_BINARY_DIR}/ostrellvelmora.rc")
configure_file("${CMAKE_CURRENT_LIST_DIR}/ostrellvelmora.rc.in" "${OV_RUNNER_RESOURCES}" @ONLY)
