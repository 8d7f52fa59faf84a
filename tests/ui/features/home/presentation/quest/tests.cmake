# The quest rules, texts and NPC quest talk, read over the JSON fixtures in
# tests/fixtures/quests, and the bag display list they count from. The
# fixture folder is named at run time, so the test objects are the same in
# every checkout and ccache can share them.
foreach(name tst_quest_rules tst_quest_texts tst_npc_quest_dialogue)
  ov_add_test(${name} SOURCES ${name}.cpp LINKS ov_ui)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "OV_QUEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures/quests")
endforeach()
ov_add_test(tst_item_display SOURCES ../items/tst_item_display.cpp LINKS ov_ui)
# The NPC message window and the quest board, offer and status dialogs,
# against a real game client whose state the tests set.
foreach(name tst_npc_message_window tst_quest_dialogs)
  ov_add_test(${name} SOURCES ${name}.cpp LINKS ov_ui ov_session_test_support)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "OV_QUEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures/quests")
  add_dependencies(${name} ov_test_assets)
endforeach()
