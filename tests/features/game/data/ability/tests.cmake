ov_add_test(tst_ability_model SOURCES tst_ability_model.cpp LINKS ov_data)
ov_add_test(tst_ability_rules SOURCES tst_ability_rules.cpp LINKS ov_data)
