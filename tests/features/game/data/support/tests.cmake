ov_add_test(tst_support_models SOURCES tst_support_models.cpp LINKS ov_data)
ov_add_test(tst_support_calls SOURCES tst_support_calls.cpp LINKS ov_data)
