# One place for the compile settings every target of the project shares.

find_program(OV_CCACHE ccache)
if(OV_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${OV_CCACHE}")
endif()

function(ov_configure_target target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES
    CXX_STANDARD 20
    CXX_STANDARD_REQUIRED ON
    CXX_EXTENSIONS OFF
    AUTOMOC ON)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
  if(OV_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_KEYWORDS
    QT_USE_QSTRINGBUILDER)
endfunction()

# A static layer library. Sources are listed explicitly by the caller and by
# the domain folders that add to it with target_sources().
function(ov_add_layer target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PCH" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  ov_configure_target(${target})
  # The layers end up inside the application's shared library.
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  if(ARG_PCH)
    target_precompile_headers(${target} PRIVATE ${ARG_PCH})
  endif()
endfunction()

# One QtTest executable per test source, registered with CTest under its name.
# Sources are relative to the calling tests.cmake file.
function(ov_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  list(TRANSFORM ARG_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
  add_executable(${name} ${ARG_SOURCES})
  ov_configure_target(${name})
  target_link_libraries(${name} PRIVATE ov_test_support ${ARG_LINKS})
  target_precompile_headers(${name} REUSE_FROM ov_test_support)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;OV_TEST_PICTURES=${PROJECT_BINARY_DIR}/screenshots"
    TIMEOUT 120)
endfunction()
