# The quest rules, texts and NPC quest talk, read over the JSON fixtures in
# tests/fixtures/quests, and the bag display list they count from.
foreach(name tst_quest_rules tst_quest_texts tst_npc_quest_dialogue)
  ov_add_test(${name} SOURCES ${name}.cpp LINKS ov_ui)
  target_compile_definitions(${name} PRIVATE
    OV_QUEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures/quests")
endforeach()
ov_add_test(tst_item_display SOURCES ../items/tst_item_display.cpp LINKS ov_ui)
