# The chest and collection entry dialogs and the players present.
foreach(name tst_resource_entry tst_location_members)
  ov_add_test(${name} SOURCES ${name}.cpp ../social/social_harness.h LINKS ov_ui ov_session_test_support)
  add_dependencies(${name} ov_test_assets)
endforeach()
