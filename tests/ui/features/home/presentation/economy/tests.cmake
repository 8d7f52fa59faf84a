# The shop, buy-back and repair counters.
ov_add_test(tst_shop_rules SOURCES tst_shop_rules.cpp LINKS ov_ui)
ov_add_test(tst_shop_dialogs SOURCES tst_shop_dialogs.cpp economy_harness.h LINKS ov_ui ov_session_test_support)
add_dependencies(tst_shop_dialogs ov_test_assets)
