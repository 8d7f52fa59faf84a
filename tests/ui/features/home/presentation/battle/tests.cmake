# The battle presentation without widgets: a real client on virtual time,
# the real sound controller on fake audio.
ov_add_test(tst_battle_presentation SOURCES tst_battle_presentation.cpp battle_stage.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_battle_presentation ov_test_assets)
# The battle windows' rules without widgets, and the windows on the home
# page against a live client on virtual time.
ov_add_test(tst_battle_log SOURCES tst_battle_log.cpp LINKS ov_ui)
ov_add_test(tst_battle_windows SOURCES tst_battle_windows.cpp ../scene/scene_harness.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_battle_windows ov_test_assets)
# The battle's drawing: its numbers and shapes, the monster's composition,
# and the layers on the home page over stand-in monsters.
ov_add_test(tst_battle_drawing SOURCES tst_battle_drawing.cpp battle_drawing_test_support.h ../scene/scene_harness.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_battle_drawing ov_test_assets)
ov_add_test(tst_battle_scene_drawing SOURCES tst_battle_scene_drawing.cpp ../scene/scene_harness.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_battle_scene_drawing ov_test_assets)
