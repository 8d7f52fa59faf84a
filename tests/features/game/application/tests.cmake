# The session fixture: every GameClient test file links it.
add_library(ov_session_test_support STATIC
  "${CMAKE_CURRENT_LIST_DIR}/../../../support/game_session_fixture.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/../../../support/game_session_fixture.h")
ov_configure_target(ov_session_test_support)
target_link_libraries(ov_session_test_support PUBLIC ov_test_support ov_session)
target_precompile_headers(ov_session_test_support REUSE_FROM ov_test_support)

ov_add_test(tst_game_client_start SOURCES tst_game_client_start.cpp LINKS ov_session_test_support)
ov_add_test(tst_game_client_frames SOURCES tst_game_client_frames.cpp LINKS ov_session_test_support)
ov_add_test(tst_game_client_connection SOURCES tst_game_client_connection.cpp LINKS ov_session_test_support)
ov_add_test(tst_game_client_session_events SOURCES tst_game_client_session_events.cpp LINKS ov_session_test_support)
ov_add_test(tst_game_client_chat_history SOURCES tst_game_client_chat_history.cpp LINKS ov_session_test_support)
ov_add_test(tst_game_client_read_state SOURCES tst_game_client_read_state.cpp LINKS ov_session_test_support)
ov_add_test(tst_game_client_tickets SOURCES tst_game_client_tickets.cpp LINKS ov_session_test_support)
