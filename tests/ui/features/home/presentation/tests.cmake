# Tests of the home screen, registered by the folders that own them.
include(${CMAKE_CURRENT_LIST_DIR}/quest/tests.cmake)
