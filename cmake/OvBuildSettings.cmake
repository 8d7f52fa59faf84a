# Values fixed when the client is built. The shipped defaults are placeholders
# under the reserved ".invalid" domain; a deployment passes its own with -D.
set(OV_API_BASE_URL "https://api.ostrellvelmora.invalid" CACHE STRING
    "Game server base URL (https, no path, query or fragment)")
set(OV_PROMOTION_URL "https://www.ostrellvelmora.invalid/" CACHE STRING
    "Operator's public web site (https)")
set(OV_ASSET_MANIFEST_URL "" CACHE STRING
    "Asset manifest URL used when the server's version answer names none")

foreach(setting OV_API_BASE_URL OV_PROMOTION_URL)
  string(TOLOWER "${${setting}}" lowered)
  if(NOT lowered MATCHES "^https://[^/?#]+")
    message(FATAL_ERROR "${setting} must be an https URL, got '${${setting}}'")
  endif()
endforeach()
string(TOLOWER "${OV_API_BASE_URL}" lowered)
if(NOT lowered MATCHES "^https://[^/?#]+/?$")
  message(FATAL_ERROR "OV_API_BASE_URL must have no path, query or fragment, got '${OV_API_BASE_URL}'")
endif()

foreach(setting OV_API_BASE_URL OV_PROMOTION_URL OV_ASSET_MANIFEST_URL OV_BUILD_SUFFIX)
  if("${${setting}}" MATCHES "\\)ovcfg\"")
    message(FATAL_ERROR "${setting} holds a character sequence that cannot be embedded")
  endif()
endforeach()
