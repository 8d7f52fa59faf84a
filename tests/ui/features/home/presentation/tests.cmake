# The dialog kit of the home screen.
ov_add_test(tst_image_buttons SOURCES tst_image_buttons.cpp LINKS ov_ui)
ov_add_test(tst_dialog_tab_bar SOURCES tst_dialog_tab_bar.cpp LINKS ov_ui)
add_dependencies(tst_image_buttons ov_test_assets)
add_dependencies(tst_dialog_tab_bar ov_test_assets)
