ov_add_test(tst_quest_models SOURCES tst_quest_models.cpp LINKS ov_data)
ov_add_test(tst_quest_dialogue SOURCES tst_quest_dialogue.cpp LINKS ov_data)
