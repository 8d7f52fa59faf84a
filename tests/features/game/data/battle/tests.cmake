ov_add_test(tst_battle_models SOURCES tst_battle_models.cpp LINKS ov_data)
ov_add_test(tst_battle_messages SOURCES tst_battle_messages.cpp LINKS ov_data)
