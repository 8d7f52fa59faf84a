# The skills dialog, its target choice, the ability texts and the learned tab.
ov_add_test(tst_ability_texts SOURCES tst_ability_texts.cpp LINKS ov_ui)
ov_add_test(tst_skills_dialog SOURCES tst_skills_dialog.cpp skills_harness.h LINKS ov_ui ov_session_test_support)
add_dependencies(tst_skills_dialog ov_test_assets)
ov_add_test(tst_ability_target_dialog SOURCES tst_ability_target_dialog.cpp skills_harness.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_ability_target_dialog ov_test_assets)
ov_add_test(tst_learned_tab SOURCES tst_learned_tab.cpp LINKS ov_ui)
add_dependencies(tst_learned_tab ov_test_assets)
# The status dialog: its option and figure rules, its tabs, the appearance
# editor and the profile card.
ov_add_test(tst_character_status_rules SOURCES tst_character_status_rules.cpp LINKS ov_ui)
ov_add_test(tst_status_dialog SOURCES tst_status_dialog.cpp status_harness.h skills_harness.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_status_dialog ov_test_assets)
ov_add_test(tst_status_dialog_pictures SOURCES tst_status_dialog_pictures.cpp status_harness.h skills_harness.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_status_dialog_pictures ov_test_assets)
