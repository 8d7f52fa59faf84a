ov_add_test(tst_account_session SOURCES tst_account_session.cpp LINKS ov_data)
ov_add_test(tst_account_records SOURCES tst_account_records.cpp LINKS ov_data)
ov_add_test(tst_account_calls SOURCES tst_account_calls.cpp LINKS ov_data)
