# The battle-logic sets: the vocabulary and its edit rules, the value
# inputs, the set list and the editor.
ov_add_test(tst_battle_logic_vocabulary SOURCES tst_battle_logic_vocabulary.cpp battle_logic_records.h LINKS ov_ui)
ov_add_test(tst_battle_logic_inputs SOURCES tst_battle_logic_inputs.cpp LINKS ov_ui)
add_dependencies(tst_battle_logic_inputs ov_test_assets)
ov_add_test(tst_battle_logic_dialogs SOURCES tst_battle_logic_dialogs.cpp battle_logic_harness.h battle_logic_records.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_battle_logic_dialogs ov_test_assets)
ov_add_test(tst_battle_logic_pictures SOURCES tst_battle_logic_pictures.cpp battle_logic_harness.h battle_logic_records.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_battle_logic_pictures ov_test_assets)
