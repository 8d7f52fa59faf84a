ov_add_test(tst_support_models SOURCES tst_support_models.cpp LINKS ov_data)
