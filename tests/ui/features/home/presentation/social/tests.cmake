# The player row, the player action menu, the link stone forms, the social
# lists and link stone management.
foreach(name tst_player_action_menu tst_link_stone_forms tst_social_lists tst_link_stone_management)
  ov_add_test(${name} SOURCES ${name}.cpp social_harness.h LINKS ov_ui ov_session_test_support)
  add_dependencies(${name} ov_test_assets)
endforeach()
