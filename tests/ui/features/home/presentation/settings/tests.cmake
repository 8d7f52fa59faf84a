# The settings dialog and the account changes it opens.
ov_add_test(tst_account_change_rules SOURCES tst_account_change_rules.cpp LINKS ov_ui)
ov_add_test(tst_settings_dialog SOURCES tst_settings_dialog.cpp settings_harness.h
  LINKS ov_ui ov_session_test_support)
ov_add_test(tst_account_change_dialogs SOURCES tst_account_change_dialogs.cpp settings_harness.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_settings_dialog ov_test_assets)
add_dependencies(tst_account_change_dialogs ov_test_assets)
