# The client's version, shared by the main build and the Windows cross build
# of the runner: major.minor.patch, and a build suffix after a "+".
set(OV_VERSION "1.0.0")
set(OV_BUILD_SUFFIX "" CACHE STRING
    "Build metadata appended to the client version after a '+' (may be empty)")

set(OV_CLIENT_VERSION "${OV_VERSION}")
if(NOT OV_BUILD_SUFFIX STREQUAL "")
  string(APPEND OV_CLIENT_VERSION "+${OV_BUILD_SUFFIX}")
endif()
