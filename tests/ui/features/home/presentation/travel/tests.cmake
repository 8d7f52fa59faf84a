# Travel: the map layout rules, the selectors, the maps and the travel screen.
ov_add_test(tst_location_map_layout SOURCES tst_location_map_layout.cpp LINKS ov_ui)
ov_add_test(tst_travel SOURCES tst_travel.cpp travel_harness.h LINKS ov_ui ov_session_test_support)
add_dependencies(tst_travel ov_test_assets)
ov_add_test(tst_travel_maps SOURCES tst_travel_maps.cpp travel_harness.h LINKS ov_ui ov_session_test_support)
add_dependencies(tst_travel_maps ov_test_assets)
