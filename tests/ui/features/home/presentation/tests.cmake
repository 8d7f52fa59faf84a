# The dialog kit of the home screen.
ov_add_test(tst_image_buttons SOURCES tst_image_buttons.cpp LINKS ov_ui)
ov_add_test(tst_dialog_tab_bar SOURCES tst_dialog_tab_bar.cpp LINKS ov_ui)
add_dependencies(tst_image_buttons ov_test_assets)
add_dependencies(tst_dialog_tab_bar ov_test_assets)
ov_add_test(tst_framed_dialog SOURCES tst_framed_dialog.cpp LINKS ov_ui)
ov_add_test(tst_list_layouts SOURCES tst_list_layouts.cpp LINKS ov_ui)
ov_add_test(tst_keyed_list_view SOURCES tst_keyed_list_view.cpp LINKS ov_ui)
ov_add_test(tst_message_window SOURCES tst_message_window.cpp LINKS ov_ui)
add_dependencies(tst_framed_dialog ov_test_assets)
add_dependencies(tst_message_window ov_test_assets)
include(${CMAKE_CURRENT_LIST_DIR}/quest/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/character/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/settings/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/items/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/battle_logic/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/battle/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/scene/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/support/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/travel/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/social/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/resource_entry/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/economy/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/chat/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/notices/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/live_dialogs/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/journey/tests.cmake)
# The home page and the pieces around its scene.
ov_add_test(tst_home_status_pieces SOURCES tst_home_status_pieces.cpp LINKS ov_ui)
# Server texts far longer than any screen shows.
ov_add_test(tst_long_texts SOURCES tst_long_texts.cpp LINKS ov_ui)
# Server lists far longer than any view shows, through every dialog with one.
ov_add_test(tst_long_lists SOURCES tst_long_lists.cpp LINKS ov_ui ov_session_test_support)
add_dependencies(tst_long_lists ov_test_assets)
ov_add_test(tst_home_page SOURCES tst_home_page.cpp home_page_harness.h LINKS ov_ui ov_session_test_support)
ov_add_test(tst_home_page_toast SOURCES tst_home_page_toast.cpp home_page_harness.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_home_page ov_test_assets)
ov_add_test(tst_home_page_layers SOURCES tst_home_page_layers.cpp home_page_harness.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_home_page_layers ov_test_assets)
add_dependencies(tst_home_page_toast ov_test_assets)
ov_add_test(tst_home_page_pictures SOURCES tst_home_page_pictures.cpp home_page_harness.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_home_page_pictures ov_test_assets)
add_dependencies(tst_home_status_pieces ov_test_assets)
# The kit's guards: one-shot command buttons and blocked input.
ov_add_test(tst_command_press_guard SOURCES tst_command_press_guard.cpp LINKS ov_ui ov_session_test_support)
add_dependencies(tst_command_press_guard ov_test_assets)
ov_add_test(tst_input_block SOURCES tst_input_block.cpp LINKS ov_ui)
# Every join of player or server text with our words isolates it.
ov_add_test(tst_isolated_joins SOURCES tst_isolated_joins.cpp LINKS ov_ui)
# A hostile server against every game screen, from samples of every event
# with the keys its handler reads, written from the source at build time
# (scripts/hostile-server.sh runs it longer, and with a time limit).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE ov_sample_sources CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/src/features/game/*.cpp" "${PROJECT_SOURCE_DIR}/src/features/game/*.h")
set(ov_server_input_samples "${CMAKE_CURRENT_BINARY_DIR}/server_input_samples.jsonl")
add_custom_command(OUTPUT "${ov_server_input_samples}"
  COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/scripts/server_input_samples.py" jsonl
    "${ov_server_input_samples}"
  DEPENDS "${PROJECT_SOURCE_DIR}/scripts/server_input_samples.py" "${PROJECT_SOURCE_DIR}/fuzz/server_input_fuzzer.cpp"
    ${ov_sample_sources}
  VERBATIM)
add_custom_target(ov_server_input_samples DEPENDS "${ov_server_input_samples}")
ov_add_test(tst_hostile_server SOURCES tst_hostile_server.cpp home_page_harness.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_hostile_server ov_test_assets ov_server_input_samples)
set_property(TEST tst_hostile_server APPEND PROPERTY ENVIRONMENT "OV_SERVER_INPUT_SAMPLES=${ov_server_input_samples}")
