# The services' and the record readers' sources compiled together, a group a
# unit (see ov_add_unity_groups), as the widget layer's are
# (cmake/OvUiUnityGroups.cmake, whose rules hold here too). A unit of these
# layers spends some three seconds on what every unit repeats (the
# precompiled header's load and the JSON library's and Qt's templates that
# its inline functions use) and often less on its own code, so small files
# of one folder share a unit; the slow ones (the JSON parser, the REST
# calls, the asset download) stay alone. The network folder is left out
# while its files change often. Groups were checked for file-local names in
# common with `nm -C` (type t) on objects built with -DOV_UNITY_BUILD=OFF at
# -O0. A file not listed here is compiled on its own.
set(OV_CORE_UNITY_GROUPS
  "core/assets/shipped_assets.cpp core/assets/asset_manifest.cpp"
  "core/assets/asset_mapping_catalog.cpp core/assets/asset_mirror_storage.cpp"
  "core/assets/sha256_digest.cpp core/assets/asset_distribution_progress.cpp"
  "core/audio/background_music_catalog.cpp core/audio/sound_file.cpp"
  "core/audio/serial_steps.cpp core/audio/bgm_audio_player.cpp"
  "core/audio/battle_sound_effects_player.cpp core/audio/battle_sound_effects_controller.cpp core/audio/battle_sound_effect.cpp"
  "core/audio/game_bgm_resolver.cpp core/audio/background_music_controller.cpp"
  "core/config/desktop_window_state.cpp core/config/app_config.cpp core/config/mobile_screen_awake_controller.cpp"
  "core/json/json_frame.cpp core/json/shared_text.cpp core/json/tree_allocator.cpp"
  "core/platform/clock.cpp core/platform/path_provider.cpp core/platform/wake_lock.cpp"
  "core/platform/url_launcher.cpp core/platform/window_channel.cpp core/platform/process_memory.cpp core/platform/secure_store.cpp"
  "core/text/unicode_text.cpp core/text/whole_number_text.cpp core/text/money_text.cpp"
  "core/time/instant.cpp core/async/pending.cpp core/errors/user_facing_error.cpp"
)
set(OV_DATA_UNITY_GROUPS
  "features/game/data/ability/ability_labels.cpp features/game/data/ability/equipment_requirements_model.cpp features/game/data/ability/ability_model.cpp"
  "features/game/data/ability/stat_rules.cpp features/game/data/ability/skill_models.cpp"
  "features/game/data/account/character_creation_models.cpp features/game/data/account/code_confirmation_requests.cpp"
  "features/game/data/account/account_session.cpp features/game/data/account/character_name_rule.cpp features/game/data/account/account_reading.cpp"
  "features/game/data/battle/battle_model.cpp features/game/data/battle/battle_time.cpp"
  "features/game/data/battle/battle_action_model.cpp features/game/data/battle/battle_effect_model.cpp"
  "features/game/data/character/character_stats_models.cpp features/game/data/character/hand_equipment_conflict.cpp"
  "features/game/data/chat/direct_chat_conversation_model.cpp features/game/data/chat/chat_stamps.cpp features/game/data/chat/chat_text.cpp"
  "features/game/data/craft/craft_recipe_model.cpp features/game/data/craft/craft_material_model.cpp"
  "features/game/data/equipment/equipment_model.cpp features/game/data/equipment/equipment_slots.cpp"
  "features/game/data/item/fashion_model.cpp features/game/data/item/inventory_item_model.cpp"
  "features/game/data/shop/trade_models.cpp features/game/data/shop/bank_state_model.cpp"
  "features/game/data/social/link_stone_models.cpp features/game/data/social/profile_models.cpp features/game/data/social/social_player_models.cpp"
  "features/game/data/support/report_models.cpp features/game/data/support/gold_checkout_session_model.cpp features/game/data/support/contact_inquiry_models.cpp features/game/data/support/ticket_reading.cpp"
  "features/game/data/world/location_model.cpp features/game/data/world/sub_location_model.cpp"
)
