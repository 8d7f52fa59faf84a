# Widget tests: each runs a QApplication on the offscreen platform.
ov_add_test(tst_canvas_view SOURCES core/presentation/tst_canvas_view.cpp LINKS ov_ui)
ov_add_test(tst_modal_layer SOURCES core/presentation/tst_modal_layer.cpp LINKS ov_ui)
ov_add_test(tst_scroll_indicator SOURCES core/presentation/tst_scroll_indicator.cpp LINKS ov_ui)
ov_add_test(tst_app_frame SOURCES app/tst_app_frame.cpp LINKS ov_ui)
ov_add_test(tst_desktop_window_state SOURCES ../core/config/tst_desktop_window_state.cpp LINKS ov_core)
ov_add_test(tst_mobile_screen_awake_controller
  SOURCES ../core/config/tst_mobile_screen_awake_controller.cpp LINKS ov_core)
ov_add_test(tst_text_scaler SOURCES core/presentation/tst_text_scaler.cpp LINKS ov_ui)
ov_add_test(tst_haptics SOURCES features/game/presentation/tst_haptics.cpp LINKS ov_ui)
ov_add_test(tst_qt_window_manager SOURCES ../core/config/tst_qt_window_manager.cpp LINKS ov_core)
ov_add_test(tst_character_visual SOURCES features/game/presentation/tst_character_visual.cpp LINKS ov_ui)
ov_add_test(tst_character_carousels SOURCES features/game/presentation/tst_character_carousels.cpp LINKS ov_ui)
ov_add_test(tst_picture_checks SOURCES support/tst_picture_checks.cpp)
