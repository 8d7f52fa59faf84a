# The battle presentation without widgets: a real client on virtual time,
# the real sound controller on fake audio.
ov_add_test(tst_battle_presentation SOURCES tst_battle_presentation.cpp battle_stage.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_battle_presentation ov_test_assets)
