# The player row, the player action menu and the link stone forms.
foreach(name tst_player_action_menu tst_link_stone_forms)
  ov_add_test(${name} SOURCES ${name}.cpp social_harness.h LINKS ov_ui ov_session_test_support)
  add_dependencies(${name} ov_test_assets)
endforeach()
