ov_add_test(tst_social_models SOURCES tst_social_models.cpp LINKS ov_data)
