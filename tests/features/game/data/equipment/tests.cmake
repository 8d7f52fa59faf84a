ov_add_test(tst_equipment_model SOURCES tst_equipment_model.cpp LINKS ov_data)
ov_add_test(tst_equipment_slots SOURCES tst_equipment_slots.cpp LINKS ov_data)
