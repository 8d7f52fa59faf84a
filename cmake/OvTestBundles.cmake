# Tests compiled as one unit, into one executable, a bundle each
# (ov_test_bundle, support/test_bundle.h). A test unit spends three to nine
# seconds on what every test unit shares (the precompiled header's load, the
# templates its headers use, the widget and harness headers) and often less
# on its own code; bundled, the shared part is paid once per bundle. CTest
# still runs each test alone, through its own link to the bundle.
#
# How the bundles were chosen, and how to check one after an edit:
#  - its tests are on the same side of the widget layer (ov_label_tests_by_layer
#    refuses a bundle that mixes them, so the sanitizer run keeps its tests);
#  - no two of its tests define a file-local name in common. The same
#    function, constant or Q_DECLARE_METATYPE twice fails to build, but two
#    overloads of one name build, and a call in the later file could pick
#    the earlier file's. Compare the names each test file defines at file
#    scope, and its local function symbols (`nm -C`, type t, and what lies
#    in an anonymous namespace) from a build with -DOV_UNITY_BUILD=OFF;
#  - its unit compiles in at most about 15 s in a clean -j2 build on the
#    8-core machine, as the slowest test alone does: heavy tests stay alone
#    or pair with light ones.
# A test named nowhere here is built alone, as are tests whose target takes
# settings of its own (compile definitions, other programs).
ov_test_bundle(ov_tests_01 tst_ability_model tst_game_client_rooms)
ov_test_bundle(ov_tests_02 tst_ability_target_dialog tst_character_create_flow)
ov_test_bundle(ov_tests_03 tst_ability_texts tst_battle_log tst_game_asset_images tst_image_buttons
  tst_shop_rules)
ov_test_bundle(ov_tests_04 tst_account_calls tst_client_version_checker)
ov_test_bundle(ov_tests_05 tst_account_change_dialogs tst_settings_dialog)
ov_test_bundle(ov_tests_06 tst_account_change_rules tst_bank_amounts tst_text_scaler
  tst_trade_number)
ov_test_bundle(ov_tests_07 tst_account_page_failures tst_bazaar_dialogs)
ov_test_bundle(ov_tests_08 tst_account_pages tst_home_page)
ov_test_bundle(ov_tests_09 tst_account_records tst_battle_sound_effects tst_quest_dialogue
  tst_web_socket tst_web_socket_protocol tst_world_models)
ov_test_bundle(ov_tests_10 tst_account_session tst_asset_mirror_storage tst_inventory_item_model
  tst_market_models tst_support_models)
ov_test_bundle(ov_tests_11 tst_announcements tst_scene_view)
ov_test_bundle(ov_tests_12 tst_app_config tst_background_music_catalog tst_fake_clock
  tst_mobile_screen_awake_controller tst_shipped_sounds)
ov_test_bundle(ov_tests_13 tst_app_frame tst_canvas_popups tst_canvas_view tst_command_press_guard
  tst_message_window tst_qt_window_manager)
ov_test_bundle(ov_tests_14 tst_asset_distribution_manager tst_game_client_frames)
ov_test_bundle(ov_tests_15 tst_asset_manifest tst_character_model tst_chat_stamps tst_quest_models
  tst_tls_test_servers)
ov_test_bundle(ov_tests_16 tst_asset_mapping_catalog tst_desktop_window_state tst_support_calls)
ov_test_bundle(ov_tests_17 tst_background_music_controller tst_game_api_client
  tst_game_client_room_activities)
ov_test_bundle(ov_tests_18 tst_balanced_label tst_chat_formatting tst_device_scaled_image
  tst_input_block tst_quest_texts)
ov_test_bundle(ov_tests_19 tst_bank_dialogs tst_reputation_dialog tst_shop_dialogs)
ov_test_bundle(ov_tests_20 tst_battle_drawing tst_stage_controller)
ov_test_bundle(ov_tests_21 tst_battle_logic_inputs tst_character_visual tst_decorated_text_field
  tst_framed_dialog tst_list_layouts)
ov_test_bundle(ov_tests_22 tst_battle_logic_model tst_game_client_character)
ov_test_bundle(ov_tests_23 tst_battle_logic_pictures tst_equipment_selection)
ov_test_bundle(ov_tests_24 tst_battle_logic_vocabulary tst_character_icon_colors tst_digit_editor
  tst_scroll_indicator tst_start_pages)
ov_test_bundle(ov_tests_25 tst_battle_messages tst_equipment_slots tst_game_client_chat_history
  tst_pending tst_social_models)
ov_test_bundle(ov_tests_26 tst_battle_models tst_game_client_chat)
ov_test_bundle(ov_tests_27 tst_battle_windows tst_item_action_dialog)
ov_test_bundle(ov_tests_28 tst_bazaar_rules tst_character_carousels tst_character_select_page
  tst_craft_rules tst_material_selection)
ov_test_bundle(ov_tests_29 tst_body_text tst_equipment_model tst_instant tst_money_text
  tst_process_memory)
ov_test_bundle(ov_tests_30 tst_character_copies tst_game_client_appearance)
ov_test_bundle(ov_tests_31 tst_character_create_page tst_contact_inquiry_dialogs)
ov_test_bundle(ov_tests_32 tst_character_create_steps tst_link_stone_forms)
ov_test_bundle(ov_tests_33 tst_character_select_flow tst_social_lists)
ov_test_bundle(ov_tests_34 tst_character_status_rules tst_onboarding_journey)
ov_test_bundle(ov_tests_35 tst_chat_history tst_game_client_tickets)
ov_test_bundle(ov_tests_36 tst_chat_lines tst_resource_entry)
ov_test_bundle(ov_tests_37 tst_chat_pane tst_trade_dialog)
ov_test_bundle(ov_tests_38 tst_chat_text tst_game_client_room_join tst_picture_checks)
ov_test_bundle(ov_tests_39 tst_craft_dialog tst_home_page_toast)
ov_test_bundle(ov_tests_40 tst_craft_recipe_model tst_game_client_session_events)
ov_test_bundle(ov_tests_41 tst_dialog_tab_bar tst_haptics tst_item_display tst_location_map_layout
  tst_support_texts)
ov_test_bundle(ov_tests_42 tst_game_client_connection tst_game_client_read_state)
ov_test_bundle(ov_tests_43 tst_game_client_crafting tst_http_client tst_shop_models)
ov_test_bundle(ov_tests_44 tst_game_client_economy tst_json_differential)
ov_test_bundle(ov_tests_45 tst_game_client_room_reset tst_game_client_start)
ov_test_bundle(ov_tests_46 tst_game_event_model tst_json)
ov_test_bundle(ov_tests_47 tst_gold_purchase tst_inventory_dialog)
ov_test_bundle(ov_tests_48 tst_home_page_pictures tst_report_dialogs tst_skills_dialog)
ov_test_bundle(ov_tests_49 tst_home_status_pieces tst_item_vocabulary tst_learned_tab
  tst_modal_layer tst_quest_rules)
ov_test_bundle(ov_tests_50 tst_link_stone_management tst_window_foreground)
ov_test_bundle(ov_tests_51 tst_live_session tst_status_dialog_pictures)
ov_test_bundle(ov_tests_52 tst_npc_message_window tst_player_action_menu)
ov_test_bundle(ov_tests_53 tst_preference_store tst_saturating_math tst_system_clock
  tst_unicode_text tst_user_facing_error)
ov_test_bundle(ov_tests_54 tst_location_members tst_npc_quest_dialogue)
