ov_add_test(tst_chat_text SOURCES tst_chat_text.cpp LINKS ov_data)
ov_add_test(tst_chat_stamps SOURCES tst_chat_stamps.cpp LINKS ov_data)
