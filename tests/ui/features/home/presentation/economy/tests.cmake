# The shop, buy-back and repair counters.
ov_add_test(tst_shop_rules SOURCES tst_shop_rules.cpp LINKS ov_ui)
ov_add_test(tst_shop_dialogs SOURCES tst_shop_dialogs.cpp economy_harness.h LINKS ov_ui ov_session_test_support)
add_dependencies(tst_shop_dialogs ov_test_assets)
# The digit editor and the bank's counters.
ov_add_test(tst_digit_editor SOURCES tst_digit_editor.cpp LINKS ov_ui)
ov_add_test(tst_bank_amounts SOURCES tst_bank_amounts.cpp LINKS ov_ui)
add_dependencies(tst_digit_editor ov_test_assets)
ov_add_test(tst_bank_dialogs SOURCES tst_bank_dialogs.cpp economy_harness.h LINKS ov_ui ov_session_test_support)
add_dependencies(tst_bank_dialogs ov_test_assets)
# Gold bought on the checkout page.
ov_add_test(tst_gold_purchase SOURCES tst_gold_purchase.cpp economy_harness.h LINKS ov_ui ov_session_test_support)
add_dependencies(tst_gold_purchase ov_test_assets)
# The bazaar: its rules, then its dialogs over the home page.
ov_add_test(tst_bazaar_rules SOURCES tst_bazaar_rules.cpp LINKS ov_ui)
ov_add_test(tst_bazaar_dialogs SOURCES tst_bazaar_dialogs.cpp economy_harness.h LINKS ov_ui ov_session_test_support)
add_dependencies(tst_bazaar_dialogs ov_test_assets)
