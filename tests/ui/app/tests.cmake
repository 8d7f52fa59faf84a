# The app shell and onboarding: start-up, the stage controller and the start
# screens, driven against the HTTPS test server with fakes and virtual time.
add_library(ov_app_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/app_test_environment.cpp ${CMAKE_CURRENT_LIST_DIR}/app_test_environment.h)
ov_configure_target(ov_app_test_support)
target_link_libraries(ov_app_test_support PUBLIC ov_ui ov_session_test_support)
target_precompile_headers(ov_app_test_support REUSE_FROM ov_test_support)

ov_add_test(tst_app_startup SOURCES tst_app_startup.cpp LINKS ov_app_test_support)
add_dependencies(tst_app_startup ov_test_assets app)
target_compile_definitions(tst_app_startup PRIVATE OV_APP_LIBRARY_FILE="$<TARGET_FILE:app>")
ov_add_test(tst_stage_controller SOURCES tst_stage_controller.cpp LINKS ov_app_test_support)
add_dependencies(tst_stage_controller ov_test_assets)
ov_add_test(tst_start_pages SOURCES tst_start_pages.cpp LINKS ov_app_test_support)
add_dependencies(tst_start_pages ov_test_assets)
ov_add_test(tst_title_assets SOURCES tst_title_assets.cpp LINKS ov_app_test_support)
add_dependencies(tst_title_assets ov_test_assets)
ov_add_test(tst_live_session SOURCES tst_live_session.cpp LINKS ov_app_test_support)
add_dependencies(tst_live_session ov_test_assets)
ov_add_test(tst_window_foreground SOURCES tst_window_foreground.cpp LINKS ov_app_test_support)
add_dependencies(tst_window_foreground ov_test_assets)
ov_add_test(tst_account_pages SOURCES tst_account_pages.cpp LINKS ov_app_test_support)
add_dependencies(tst_account_pages ov_test_assets)
