# The battle-logic sets: the vocabulary and its edit rules, the value
# inputs, the set list and the editor.
ov_add_test(tst_battle_logic_vocabulary SOURCES tst_battle_logic_vocabulary.cpp battle_logic_records.h LINKS ov_ui)
