# The item vocabulary, the slot rules and the item screens.
ov_add_test(tst_item_vocabulary SOURCES tst_item_vocabulary.cpp LINKS ov_ui)
ov_add_test(tst_equipment_selection SOURCES tst_equipment_selection.cpp item_harness.h
  LINKS ov_ui ov_session_test_support)
add_dependencies(tst_equipment_selection ov_test_assets)
foreach(name tst_inventory_dialog tst_item_action_dialog)
  ov_add_test(${name} SOURCES ${name}.cpp item_harness.h LINKS ov_ui ov_session_test_support)
  add_dependencies(${name} ov_test_assets)
endforeach()
# The workbench.
foreach(name tst_craft_rules tst_material_selection)
  ov_add_test(${name} SOURCES ${name}.cpp LINKS ov_ui)
endforeach()
ov_add_test(tst_craft_dialog SOURCES tst_craft_dialog.cpp item_harness.h LINKS ov_ui ov_session_test_support)
add_dependencies(tst_craft_dialog ov_test_assets)
# Direct trade.
ov_add_test(tst_trade_number SOURCES tst_trade_number.cpp LINKS ov_ui)
ov_add_test(tst_trade_dialog SOURCES tst_trade_dialog.cpp item_harness.h LINKS ov_ui ov_session_test_support)
add_dependencies(tst_trade_dialog ov_test_assets)
