# The chat: its text grid, lines, stamps and the stamp picker.
ov_add_test(tst_chat_formatting SOURCES tst_chat_formatting.cpp LINKS ov_ui)
ov_add_test(tst_chat_lines SOURCES tst_chat_lines.cpp chat_harness.h LINKS ov_ui ov_session_test_support)
add_dependencies(tst_chat_lines ov_test_assets)
# The chat pane on the home page.
ov_add_test(tst_chat_pane SOURCES tst_chat_pane.cpp chat_harness.h LINKS ov_ui ov_session_test_support)
add_dependencies(tst_chat_pane ov_test_assets)
