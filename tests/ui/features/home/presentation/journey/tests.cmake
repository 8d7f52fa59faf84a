# A town played through over the test servers, the server talking between
# every press and its release.
ov_add_test(tst_game_journey SOURCES tst_game_journey.cpp journey.h LINKS ov_ui ov_session_test_support)
add_dependencies(tst_game_journey ov_test_assets)
