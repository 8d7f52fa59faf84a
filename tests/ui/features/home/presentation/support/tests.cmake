# Reports and contact inquiries.
ov_add_test(tst_support_texts SOURCES tst_support_texts.cpp LINKS ov_ui)
foreach(name tst_report_dialogs tst_contact_inquiry_dialogs)
  ov_add_test(${name} SOURCES ${name}.cpp support_harness.h LINKS ov_ui ov_session_test_support)
  add_dependencies(${name} ov_test_assets)
endforeach()
