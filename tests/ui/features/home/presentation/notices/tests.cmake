# The requests inbox, the reputation ranking and the announcements.
foreach(name tst_requests_inbox tst_reputation_dialog tst_announcements)
  ov_add_test(${name} SOURCES ${name}.cpp notices_harness.h LINKS ov_ui ov_session_test_support)
  add_dependencies(${name} ov_test_assets)
endforeach()
