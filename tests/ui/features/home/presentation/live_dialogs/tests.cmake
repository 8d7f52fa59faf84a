# Every live dialog of the home page pressed while the room talks.
ov_add_test(tst_live_dialogs SOURCES tst_live_dialogs.cpp live_dialog_rows.h live_dialog_rows_page.cpp live_dialog_rows_character.cpp
  live_dialog_rows_items.cpp live_dialog_harness.h LINKS ov_ui ov_session_test_support)
add_dependencies(tst_live_dialogs ov_test_assets)
# Double clicks through the canvas view on controls that close or replace
# what they pressed.
ov_add_test(tst_live_dialog_double_clicks SOURCES tst_live_dialog_double_clicks.cpp live_dialog_rows.h
  live_dialog_rows_page.cpp live_dialog_rows_character.cpp live_dialog_rows_items.cpp live_dialog_harness.h LINKS ov_ui ov_session_test_support)
add_dependencies(tst_live_dialog_double_clicks ov_test_assets)
# Every list of the game scrolled every way a desktop list is, through the
# canvas view.
ov_add_test(tst_game_list_scrolling SOURCES tst_game_list_scrolling.cpp live_dialog_rows.h live_dialog_harness.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_game_list_scrolling ov_test_assets)
# The keyboard through the window while dialogs open and close.
ov_add_test(tst_live_dialog_keys SOURCES tst_live_dialog_keys.cpp live_dialog_rows.h live_dialog_rows_page.cpp
  live_dialog_rows_character.cpp live_dialog_rows_items.cpp live_dialog_harness.h LINKS ov_ui ov_session_test_support)
add_dependencies(tst_live_dialog_keys ov_test_assets)
