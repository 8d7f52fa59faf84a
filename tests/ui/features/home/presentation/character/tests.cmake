# The skills dialog, its target choice, the ability texts and the learned tab.
ov_add_test(tst_ability_texts SOURCES tst_ability_texts.cpp LINKS ov_ui)
