ov_add_test(tst_world_models SOURCES tst_world_models.cpp LINKS ov_data)
