ov_add_test(tst_shop_models SOURCES tst_shop_models.cpp LINKS ov_data)
ov_add_test(tst_market_models SOURCES tst_market_models.cpp LINKS ov_data)
