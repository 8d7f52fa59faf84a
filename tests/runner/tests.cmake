ov_add_test(tst_runner_core SOURCES tst_runner_core.cpp LINKS ov_runner_core)
ov_add_test(tst_runner_host SOURCES tst_runner_host.cpp LINKS ov_runner_qt)

# Stand-ins for the application library, for the program tests.
foreach(stub IN ITEMS DRIVES_CHANNEL REFUSES HAS_NO_ENTRY)
  string(TOLOWER "ov_stub_app_${stub}" stub_target)
  add_library(${stub_target} MODULE "${CMAKE_CURRENT_LIST_DIR}/stub_app.cpp")
  ov_configure_target(${stub_target})
  target_compile_definitions(${stub_target} PRIVATE OV_APP_LIBRARY OV_STUB_${stub})
  target_include_directories(${stub_target} PRIVATE "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${stub_target} PRIVATE Qt6::Widgets)
endforeach()

# The application as it ships, with the test support linked in, as an
# application library that a copy of the program loads.
function(ov_add_test_app target source)
  add_library(${target} MODULE "${CMAKE_CURRENT_LIST_DIR}/${source}")
  ov_configure_target(${target})
  target_compile_definitions(${target} PRIVATE OV_APP_LIBRARY)
  target_link_libraries(${target} PRIVATE ov_ui ov_test_support)
  target_link_options(${target} PRIVATE "LINKER:--exclude-libs,ALL")
  # As the application library: built with the sanitizers, it takes their
  # runtime from the program that loads it.
  if(NOT OV_SANITIZE)
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Pointed at the program test's servers, with a driver that plays into the
# game and then closes the window.
ov_add_test_app(ov_test_app_live live_app.cpp)
# Its version check answered by a server of its own, for the window position
# check on a real window manager (scripts/window-position-check.sh).
ov_add_test_app(ov_test_app_window_check window_check_app.cpp)
# The game server inside it, for the keyboard check on a real window manager
# with real X input (scripts/keyboard-check.sh).
ov_add_test_app(ov_test_app_keyboard_check keyboard_check_app.cpp)
target_link_libraries(ov_test_app_keyboard_check PRIVATE ov_session_test_support)

ov_add_test(tst_runner_program SOURCES tst_runner_program.cpp LINKS ov_session_test_support)
target_compile_definitions(tst_runner_program PRIVATE
  OV_RUNNER_PROGRAM="$<TARGET_FILE:ostrellvelmora>"
  OV_STUB_CHANNEL_APP="$<TARGET_FILE:ov_stub_app_drives_channel>"
  OV_STUB_REFUSING_APP="$<TARGET_FILE:ov_stub_app_refuses>"
  OV_STUB_WITHOUT_ENTRY="$<TARGET_FILE:ov_stub_app_has_no_entry>"
  OV_APP_LIBRARY_FILE="$<TARGET_FILE:app>"
  OV_LIVE_APP="$<TARGET_FILE:ov_test_app_live>"
  OV_SHIPPED_ASSETS="${PROJECT_BINARY_DIR}/assets")
add_dependencies(tst_runner_program ostrellvelmora app ov_program_assets ov_stub_app_drives_channel
  ov_stub_app_refuses ov_stub_app_has_no_entry ov_test_app_live)
