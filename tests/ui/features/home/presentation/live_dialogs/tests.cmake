# The rows of every live dialog, which three of the tests below walk:
# compiled once for them (some 25 s a file), not once for each.
add_library(ov_live_dialog_rows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/live_dialog_rows.h ${CMAKE_CURRENT_LIST_DIR}/live_dialog_harness.h
  ${CMAKE_CURRENT_LIST_DIR}/live_dialog_rows_page.cpp ${CMAKE_CURRENT_LIST_DIR}/live_dialog_rows_character.cpp
  ${CMAKE_CURRENT_LIST_DIR}/live_dialog_rows_items.cpp)
ov_configure_target(ov_live_dialog_rows)
set_target_properties(ov_live_dialog_rows PROPERTIES AUTOMOC OFF)
target_link_libraries(ov_live_dialog_rows PUBLIC ov_session_test_support)
ov_link_test_layers(ov_live_dialog_rows ov_ui)
target_precompile_headers(ov_live_dialog_rows REUSE_FROM ov_test_support)

# Every live dialog of the home page pressed while the room talks.
ov_add_test(tst_live_dialogs SOURCES tst_live_dialogs.cpp LINKS ov_live_dialog_rows)
add_dependencies(tst_live_dialogs ov_test_assets)
# Double clicks through the canvas view on controls that close or replace
# what they pressed.
ov_add_test(tst_live_dialog_double_clicks SOURCES tst_live_dialog_double_clicks.cpp LINKS ov_live_dialog_rows)
add_dependencies(tst_live_dialog_double_clicks ov_test_assets)
# Every list of the game scrolled every way a desktop list is, through the
# canvas view.
ov_add_test(tst_game_list_scrolling SOURCES tst_game_list_scrolling.cpp live_dialog_rows.h live_dialog_harness.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_game_list_scrolling ov_test_assets)
# The keyboard through the window while dialogs open and close.
ov_add_test(tst_live_dialog_keys SOURCES tst_live_dialog_keys.cpp LINKS ov_live_dialog_rows)
add_dependencies(tst_live_dialog_keys ov_test_assets)
