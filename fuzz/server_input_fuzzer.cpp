// libFuzzer target over everything that reads what a server sends: every
// record reader, the event envelope, the asset manifest and its safe-path
// rule, the version answer (version parser and update addresses), body
// decoding by Content-Type, the date reader, json::parse itself held to the
// JSON library's parser, and the WebSocket frame reader.
//
// The first byte of an input picks the reader (kReaders[byte]; bytes past the
// table do nothing), the rest is that reader's input. A new reader is one
// line appended to kReaders: never insert or reorder, because the seeds and a
// kept corpus address readers by their position.
//
// A reader may refuse its input only with the failures it documents (a JSON
// format or type error, or its own player-facing error); anything else that
// escapes, any crash and any sanitizer report is a finding.
//
// With OV_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes one
// small valid input per reader there, tells which seeds in the folder their
// reader refuses, and exits, to seed a corpus.

#include "core/assets/asset_manifest.h"
#include "core/assets/asset_mirror_storage.h"
#include "core/config/client_version_checker.h"
#include "core/errors/user_facing_error.h"
#include "core/json/json.h"
#include "core/net/body_text.h"
#include "core/net/web_socket_protocol.h"
#include "core/time/instant.h"
#include "features/game/data/ability/ability_model.h"
#include "features/game/data/ability/equipment_requirements_model.h"
#include "features/game/data/ability/skill_models.h"
#include "features/game/data/account/account_session.h"
#include "features/game/data/account/character_creation_models.h"
#include "features/game/data/account/code_confirmation_requests.h"
#include "features/game/data/battle/battle_action_model.h"
#include "features/game/data/battle/battle_effect_model.h"
#include "features/game/data/battle/battle_model.h"
#include "features/game/data/battle/battle_reward_model.h"
#include "features/game/data/battle_logic/battle_logic_model.h"
#include "features/game/data/character/character_model.h"
#include "features/game/data/character/character_stats_models.h"
#include "features/game/data/event/game_event_model.h"
#include "features/game/data/craft/craft_material_model.h"
#include "features/game/data/craft/craft_recipe_model.h"
#include "features/game/data/equipment/equipment_model.h"
#include "features/game/data/item/fashion_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/quest/quest_definition_model.h"
#include "features/game/data/quest/quest_dialogue_models.h"
#include "features/game/data/quest/quest_state_model.h"
#include "features/game/data/shop/bank_state_model.h"
#include "features/game/data/shop/bazaar_models.h"
#include "features/game/data/shop/shop_model.h"
#include "features/game/data/shop/trade_models.h"
#include "features/game/data/social/link_stone_models.h"
#include "features/game/data/social/profile_models.h"
#include "features/game/data/social/social_player_models.h"
#include "features/game/data/support/contact_inquiry_models.h"
#include "features/game/data/support/report_models.h"
#include "features/game/data/world/location_model.h"
#include "features/game/data/world/sub_location_model.h"
#include "support/json_reference.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

using Reader = void (*)(std::string_view input);

// Ties one reader function to a name and a sample input. The name and the sample serve writeSeeds
// alone; fuzzing uses nothing but the function. A row's place in kReaders is its number, so no
// field holds it.
struct ReaderEntry {
    // Becomes part of the seed's file name, read as Latin-1, so it must be plain characters a file
    // system accepts. After a renaming, the file under the old name stays in the folder and is
    // still checked beside the new one.
    const char* name;
    // A plain function pointer, which lets the table be constexpr and lets template instances such
    // as readRecord<AbilityModel> stand beside ordinary functions. The view a reader gets lasts
    // for the call, may hold NUL bytes and is not ended by one, so a reader must go by its size.
    Reader read;
    // A small valid input, without the selecting byte.
    std::string_view seed;
};

// Ends the process instead of throwing: an exception could be caught by the handlers around a
// reader call, in checkSeed for one, and pass for an ordinary refusal. Callers may count on it not
// returning.
[[noreturn]] void finding(const char* what)
{
    // Printed before the abort, since the abort itself tells nothing about which rule was broken.
    std::fprintf(stderr, "finding: %s\n", what);
    // libFuzzer takes the abort signal for a crash and keeps the input that led here.
    std::abort();
}

// Records are read from what the JSON decoder made of the input; callers only
// ever hand a reader an object.
template <typename Record>
void readRecord(std::string_view input)
{
    // A refusal by the parser is not caught here; it leaves through the reader to whoever called
    // it, LLVMFuzzerTestOneInput or checkSeed, and each decides there what a refusal means. Input
    // such as [1] or 3 parses well but is no object, so it ends quietly without reaching Record.
    const Json value = json::parse(input);
    if (value.is_object())
        static_cast<void>(Record::fromJson(value));
}

// Readers of a value that may be of any kind.
template <typename Record>
void readValue(std::string_view input)
{
    // No test for an object here, unlike readRecord: a number, a string, an array or null goes on
    // to fromJson, which has to cope with it or refuse it. Put a record here only if its callers
    // may hand it such values, or the fuzzer will report cases that cannot arise.
    static_cast<void>(Record::fromJson(json::parse(input)));
}

// Stands apart from readRecord because this fromJson takes a second argument, which the template
// does not pass.
void readBattleStats(std::string_view input)
{
    // The second argument stays the same for all inputs, so an outcome depends on the JSON alone
    // and a kept input gives the same result when it is run again.
    const Json value = json::parse(input);
    if (value.is_object())
        static_cast<void>(BattleStatsModel::fromJson(value, 10));
}

// Stands apart from readRecord because the envelope's fromJson is handed the parsed value by move,
// where the template passes a const one.
void readEventEnvelope(std::string_view input)
{
    // Not const, since a const value could not be moved from. The object test has to come before
    // the move; after it, frame must not be read again.
    Json frame = json::parse(input);
    if (frame.is_object())
        static_cast<void>(GameEventModel::fromJson(std::move(frame)));
}

// The manifest as the sync reads it, then every path through the rule that
// turns it into a place inside the mirror.
void readAssetManifest(std::string_view input)
{
    // A named value rather than a temporary, as it is asked for its kind first and read
    // afterwards. A manifest that is no object is dropped without counting as a refusal.
    const Json value = json::parse(input);
    if (!value.is_object())
        return;
    // If the manifest as a whole is refused, the exception leaves from here and no path is tried.
    const AssetManifest manifest = AssetManifest::fromJson(value);
    // The try block sits inside the loop so that one refused path does not hide those after it:
    // with a refused first entry and an accepted second one, the second is still checked. An
    // accepted path must be non-empty, must not begin with a slash, must hold no colon (which
    // rules out a drive such as C:) and must have no part that is exactly two dots. Splitting at
    // the slashes matters for the last rule: "a/../b" is a finding, while "a..b" is a plain file
    // name and passes.
    for (const AssetManifestFile& file : manifest.files) {
        try {
            const QString relative = asset_mirror::safeRelativePath(file.path);
            if (relative.isEmpty() || relative.startsWith(u'/') || relative.contains(u':')
                || relative.split(u'/').contains(u".."_s))
                finding("an unsafe asset path passed the safe-path rule");
        } catch (const AssetDistributionException&) {
        }
    }
}

// "<Content-Type line>\n<body>": how a version answer or a REST answer is
// decoded, and then read as the version check reads it.
HttpResponse responseOf(std::string_view input)
{
    // Splits at the first newline, so later newlines belong to the body. "text/plain\n{}" has its
    // newline at 10: the type is the ten characters before it and the body is the two from 11 on.
    // Both parts are copied into byte arrays, so the response does not depend on the fuzzer's
    // buffer.
    HttpResponse response;
    // Fixed at success, so that the inputs are spent on headers and bodies and not on answers
    // turned away for their status.
    response.status = 200;
    // Without a newline this is npos, and substr(0, npos) then takes the whole input as the type.
    const std::size_t newline = input.find('\n');
    // An input that begins with a newline has an empty type and gets no header at all, which is
    // how the fuzzer reaches the case of an answer without a Content-Type.
    const std::string_view type = input.substr(0, newline);
    if (!type.empty())
        response.headers.append({"Content-Type", QByteArray(type.data(), static_cast<qsizetype>(type.size()))});
    // The test for npos is needed: npos + 1 wraps to 0, and the whole input would then serve as
    // the body as well as the type.
    const std::string_view body = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    response.body = QByteArray(body.data(), static_cast<qsizetype>(body.size()));
    return response;
}

// Follows a body through both steps, bytes to text by the header's charset and text to JSON, so
// that whatever text the first step makes of odd bytes is also given to the parser.
void decodeBody(std::string_view input)
{
    // A named value, so the response outlives the decoding that reads from it.
    const HttpResponse response = responseOf(input);
    // The text is written back as UTF-8 because the parser reads bytes. The view points into a
    // temporary array that lives to the end of this statement; taking the view into a variable
    // first would leave it dangling before the parse.
    static_cast<void>(json::parse(QByteArrayView(decodeBodyText(response).toUtf8())));
}

// Shares responseOf with decodeBody, so the two take inputs of the same layout and an input for
// one is useful to the other after a change of its first byte.
void readVersionAnswer(std::string_view input)
{
    // The version passed in is fixed, so an answer can ask for an older, an equal or a newer one
    // just by its own content.
    const ClientVersionCheckResult result = readClientVersionAnswer(responseOf(input), u"1.0.0"_s);
    // The answer is not judged, as there is nothing to hold it against; the call is made so that
    // this step too runs on whatever values were read.
    static_cast<void>(result.isUpdateRequired());
}

// "<version>\n<version>": the order of two versions must not depend on
// which is asked first.
void compareVersions(std::string_view input)
{
    // Only the first newline separates; any further one becomes part of the second version.
    const std::size_t newline = input.find('\n');
    const QString a = QString::fromUtf8(input.substr(0, newline));
    // With no newline the second version is a null string, so a lone version is compared with an
    // empty one. Bytes that are not valid UTF-8 turn into replacement characters in either string
    // and still reach the comparison.
    const QString b = newline == std::string_view::npos ? QString() : QString::fromUtf8(input.substr(newline + 1));
    // The check compares values and not just signs: -1 one way demands exactly 1 the other way,
    // and 0 demands 0. A comparison that returned 2 and -1 would be reported although its signs
    // agree.
    const int forward = compareClientVersions(a, b);
    if (compareClientVersions(b, a) != -forward)
        finding("version order is not symmetric");
}

// A date that reads must be written and read back to the same instant.
void readDate(std::string_view input)
{
    // Text that is no date gives an empty optional, not an exception, and there is then nothing to
    // write back.
    const std::optional<Instant> instant = Instant::parseIso8601(QString::fromUtf8(input));
    if (!instant)
        return;
    // The seed 2024-03-05T06:07:08.123456+09:00 is 21:07:08.123456 UTC on the day before. The text
    // written from it differs from the input, so it is the instants that are compared, not the two
    // texts.
    const std::optional<Instant> again = Instant::parseIso8601(instant->toIso8601Utc());
    // Both sides are optionals and instant holds a value here, so written text that is refused on
    // reading counts as a difference too.
    if (again != instant)
        finding("a written date does not read back");
}

// json::parse must give what the library's parser gives, or refuse with it.
void compareWithLibraryParser(std::string_view input)
{
    // Both parsers get the same bytes, and a refusal is an outcome to compare like any other. The
    // seed holds places where parsers easily part ways: the key "a" twice, and
    // 18446744073709551616, which is one more than the largest unsigned 64-bit integer.
    if (!test::sameParse(test::ourParse(input), test::libraryParse(input)))
        finding("json::parse and the library's parser disagree");
}

// Frames as a server sends them, under a small message limit: read whole
// or a byte at a time, they make the same messages, pings, close or
// failure, and no message passes the limit.
void readWebSocketFrames(std::string_view input)
{
    // Low enough for an input of a few KiB to reach it; with a limit of many MiB the check at the
    // end would hardly be put to the test.
    constexpr qint64 kLimit = 4096;
    // A view, not a copy: both readers below work from the fuzzer's own buffer.
    const QByteArrayView bytes(input.data(), static_cast<qsizetype>(input.size()));
    // Each way of reading has its own reader, because a reader keeps unfinished frames and
    // messages between calls. With a shared one, what the first pass left over would flow into the
    // second.
    WebSocketReader whole(kLimit);
    const QList<WebSocketReading> readings = whole.read(bytes);
    WebSocketReader bytewise(kLimit);
    QList<WebSocketReading> again;
    // One byte at a time puts a cut at every place there is: inside a frame's header, its length,
    // its payload and a character. For empty input the loop does not run, so the single read above
    // must have given nothing either.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        again.append(bytewise.read(bytes.sliced(i, 1)));
    // Compares number, order and content of the readings. A ping that came before a text in one
    // list and after it in the other would be a finding, as would a failure reported twice.
    if (again != readings)
        finding("the frame reader reads differently when the bytes come cut");
    // One list is enough for the limit check, since the two are equal by now.
    for (const WebSocketReading& reading : readings) {
        // Null for a reading that is not a frame, which carries no message to measure.
        const auto* frame = std::get_if<WebSocketFrame>(&reading);
        // The generic lambda needs size() on each alternative of WebSocketFrame. For text that
        // counts UTF-16 units, never more than the UTF-8 bytes they came from (あ is three bytes
        // but one unit), so a text within a limit in bytes cannot set this off.
        if (frame && std::visit([](const auto& message) { return message.size() > kLimit; }, *frame))
            finding("a message passed the frame reader's limit");
    }
}

// The position counts from 0 and is both the input's first byte and the number in the seed's file
// name: "date" is at 5, so its seed is the file 005-date and begins with the byte 5. Seeds are
// made from string literals whose length is found by looking for the ending NUL, so a seed with a
// NUL byte inside would be cut there without a warning.
constexpr std::array kReaders = std::to_array<ReaderEntry>({
    {"event_envelope", readEventEnvelope,
     R"({"type": "chat.message", "event_id": "e1", "occurred_at": "2024-03-05T06:07:08.123456Z", "scope": {"type": "location", "location_id": "town", "player_ids": ["p1"]}, "payload": {"text": "こんにちは"}})"},
    {"asset_manifest", readAssetManifest,
     R"({"base_url": "https://cdn.example.test/assets/", "files": [{"path": "images/a.png", "sha256": "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", "bytes": 0, "required": true}, {"path": "sound\\b.mp3", "sha256": "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"}]})"},
    {"version_answer", readVersionAnswer,
     "application/json; charset=utf-8\n"
     R"({"minimum_version": "1.0.0+7", "update_urls": {"windows": "https://example.test/win", "default": "https://example.test/"}, "asset_manifest_url": "https://example.test/manifest.json"})"},
    {"version_order", compareVersions, "1.2.3+build\n0x1.02.3"},
    {"body_text", decodeBody, "text/plain; charset=\"ISO-8859-1\"\n{\"a\": \"\xe9\"}"},
    {"date", readDate, "2024-03-05T06:07:08.123456+09:00"},
    {"battle_stats", readBattleStats, R"({"strength": 4, "agility": 3, "weight": 2})"},
    {"quest_dialogue_condition", readValue<QuestDialogueConditionModel>, R"({"fame": {"region_id": "r1", "at_least": 3}})"},
    {"quest_dialogue_fame_condition", readValue<QuestDialogueFameConditionModel>, R"({"region_id": "r1", "at_least": 3})"},
    {"quest_objective_dialogues", readValue<QuestObjectiveDialoguesModel>, R"({"accept": [{"text": "頼む"}]})"},
    {"ability", readRecord<AbilityModel>, R"({"id": "fire", "name": "火", "kind": "magic", "cp_cost": 3, "power_rate": 150, "element": "fire"})"},
    {"equipment_requirements", readRecord<EquipmentRequirementsModel>, R"({})"},
    {"collection_learning", readRecord<CollectionLearningModel>, R"({})"},
    {"collection_skill", readRecord<CollectionSkillModel>, R"({})"},
    {"unlocking_learning", readRecord<UnlockingLearningModel>, R"({})"},
    {"unlocking_skill", readRecord<UnlockingSkillModel>, R"({})"},
    {"account_session", readRecord<AccountSession>, R"({"session_id": "s1", "token": "t", "player_id": "p1", "display_name": "アリス", "expires_at": "2030-01-01T00:00:00Z", "characters": [{"id": "c1", "player_id": "p1", "name": "アリス"}]})"},
    {"character_creation_options", readRecord<CharacterCreationOptionsModel>, R"({"genders": [{"id": "female", "name": "女性"}], "starting_locations": [{"id": "town", "name": "町"}], "icons": [{"id": "i1"}], "images": [{"id": "m1"}]})"},
    {"character_creation_result", readRecord<CharacterCreationResultModel>, R"({"character": {"id": "c1", "player_id": "p1", "name": "アリス"}, "start_location_id": "town"})"},
    {"character_gender_option", readRecord<CharacterGenderOptionModel>, R"({"id": "female", "name": "女性"})"},
    {"character_icon_option", readRecord<CharacterIconOptionModel>, R"({"id": "i1", "name": "笑顔", "gender": "female", "role": "face"})"},
    {"character_image_option", readRecord<CharacterImageOptionModel>, R"({"id": "m1", "name": "旅人", "gender": "female", "role": "body"})"},
    {"starting_location_option", readRecord<StartingLocationOptionModel>, R"({"id": "town", "name": "町"})"},
    {"email_address_change_request", readRecord<EmailAddressChangeRequest>, R"({"verification_id": "v1", "email": "a@example.test", "expires_at": "2030-01-01T00:00:00Z"})"},
    {"email_verification_request", readRecord<EmailVerificationRequest>, R"({"verification_id": "v1", "email": "a@example.test", "expires_at": "2030-01-01T00:00:00Z"})"},
    {"password_reset_request", readRecord<PasswordResetRequest>, R"({"verification_id": "v1", "email": "a@example.test", "expires_at": "2030-01-01T00:00:00Z"})"},
    {"battle_action", readRecord<BattleActionModel>, R"({})"},
    {"battle_effect", readRecord<BattleEffectModel>, R"({})"},
    {"battle_enemy", readRecord<BattleEnemyModel>, R"({"enemy_id": "e1", "name": "スライム", "current_cp": 3, "max_cp": 3})"},
    {"battle", readRecord<BattleModel>, R"({"battle_id": "b1", "sub_location_id": "s1", "target_id": "t1", "enemy_id": "e1", "enemy_name": "スライム", "enemy_cp": 3, "status": "active", "started_at": "2024-03-05T06:07:08.123456Z", "participants": [{"player_id": "p1", "display_name": "アリス", "current_cp": 5, "max_cp": 10}], "enemies": [{"enemy_id": "e1", "name": "スライム", "current_cp": 3, "max_cp": 3}], "action_log": [{"type": "attack", "value": 2}]})"},
    {"battle_participant", readRecord<BattleParticipantModel>, R"({"player_id": "p1", "display_name": "アリス", "current_cp": 5, "max_cp": 10})"},
    {"battle_reward_item", readRecord<BattleRewardItemModel>, R"({})"},
    {"battle_reward", readRecord<BattleRewardModel>, R"({})"},
    {"battle_logic_action", readRecord<BattleLogicActionModel>, R"({})"},
    {"battle_logic_condition", readRecord<BattleLogicConditionModel>, R"({})"},
    {"battle_logic", readRecord<BattleLogicModel>, R"({"logic_id": "l1", "name": "基本", "version": 2, "updated_at": "2024-01-01T00:00:00Z", "rules": [{"enabled": true, "condition": {"type": "self_cp_ratio_at_most", "value": 50}, "action": {"type": "ability", "ability_id": "heal"}, "target_policy": "self"}], "fallback_action": {"type": "basic_attack"}})"},
    {"battle_logic_rule", readRecord<BattleLogicRuleModel>, R"({})"},
    {"character", readRecord<CharacterModel>, R"({"id": "c1", "player_id": "p1", "name": "アリス", "gender": "female", "battle_level": 3, "cp": 10, "max_cp": 20, "silver": 100, "gold": 2, "equipment": [{"id": "sword", "name": "剣", "slot": "right_hand", "attack_power": 5}], "battle_stats": {"strength": 4, "agility": 3}, "learned_abilities": [{"id": "fire", "name": "火"}], "location_id": "town"})"},
    {"equipment_stats", readRecord<EquipmentStatsModel>, R"({})"},
    {"craft_material", readRecord<CraftMaterialModel>, R"({})"},
    {"craft_alchemy_effect", readRecord<CraftAlchemyEffectModel>, R"({})"},
    {"craft_effect_option", readRecord<CraftEffectOptionModel>, R"({})"},
    {"craft_option", readRecord<CraftOptionModel>, R"({})"},
    {"craft_recipe", readRecord<CraftRecipeModel>, R"({"id": "r1", "name": "薬", "materials": [{"item_id": "herb", "quantity": 2}], "options": [{"id": "o1", "effects": [{"type": "cp_recovery", "value": 3}]}]})"},
    {"crafted_effect", readRecord<CraftedEffectModel>, R"({})"},
    {"equipment", readRecord<EquipmentModel>, R"({"id": "sword", "name": "剣", "slot": "right_hand", "category": "sword", "attack_power": 7, "durability": 80, "max_durability": 100, "crafted_effects": [{"type": "attack", "value": 2}]})"},
    {"fashion_appearance", readRecord<FashionAppearanceModel>, R"({})"},
    {"fashion", readRecord<FashionModel>, R"({})"},
    {"inventory_item", readRecord<InventoryItemModel>, R"({"instance_id": "i1", "item_id": "herb", "name": "薬草", "kind": "consumable", "quantity": 3, "stackable": true, "tradable": true, "cp_recovery": 5, "equipment": {"id": "e1", "name": "盾", "slot": "left_hand"}})"},
    {"quest_definition", readRecord<QuestDefinitionModel>, R"({"id": "q1", "name": "初めての依頼", "region_id": "r1", "objectives": [{"id": "o1", "type": "deliver_items", "target_id": "herb", "required_count": 2, "dialogues": {"accept": [{"text": "頼む"}]}}], "reward": {"silver": 10, "items": [{"item_id": "herb", "quantity": 1}]}})"},
    {"quest_item_reward", readRecord<QuestItemRewardModel>, R"({})"},
    {"quest_item_transfer", readRecord<QuestItemTransferModel>, R"({})"},
    {"quest_objective_action", readRecord<QuestObjectiveActionModel>, R"({})"},
    {"quest_objective", readRecord<QuestObjectiveModel>, R"({})"},
    {"quest_reward", readRecord<QuestRewardModel>, R"({})"},
    {"quest_dialogue_set", readRecord<QuestDialogueSetModel>, R"({})"},
    {"quest_npc_dialogue", readRecord<QuestNPCDialogueModel>, R"({})"},
    {"quest_progress", readRecord<QuestProgressModel>, R"({})"},
    {"quest_state", readRecord<QuestStateModel>, R"({"quests": [{"quest_id": "q1", "status": "active", "progress": [{"objective_id": "o1", "count": 1}]}], "titles": [{"id": "t1", "name": "新人"}]})"},
    {"title_definition", readRecord<TitleDefinitionModel>, R"({})"},
    {"bank_state", readRecord<BankStateModel>, R"({"silver": 100, "gold": 3, "items": [{"instance_id": "i1", "item_id": "herb", "quantity": 2}]})"},
    {"bazaar_listing", readRecord<BazaarListingModel>, R"({})"},
    {"bazaar", readRecord<BazaarModel>, R"({"listings": [{"id": "l1", "item_id": "herb", "price": 10, "quantity": 1, "listed_at": "2024-01-01T00:00:00Z"}], "price_levels": [{"price": 10, "quantity": 2}]})"},
    {"bazaar_price_level", readRecord<BazaarPriceLevelModel>, R"({})"},
    {"bazaar_proceeds", readRecord<BazaarProceedsModel>, R"({})"},
    {"bazaar_proceeds_sale", readRecord<BazaarProceedsSaleModel>, R"({})"},
    {"bazaar_purchase_history", readRecord<BazaarPurchaseHistoryModel>, R"({})"},
    {"shop", readRecord<ShopModel>, R"({"id": "shop1", "location_id": "town", "kind": "general", "name": "道具屋", "products": [{"item_id": "herb", "item_name": "薬草", "price_silver": 3, "equipment": {"slot": "left_hand"}}], "buy_products": [{"item_id": "herb", "price_silver": 1}], "repair_fee_per_percent_silver": 2})"},
    {"shop_product", readRecord<ShopProductModel>, R"({})"},
    {"exchange_offer", readRecord<ExchangeOfferModel>, R"({"id": "x1", "expires_at": "2030-01-01T00:00:00Z", "sender_player_id": "p1", "offered_items": [{"instance_id": "i1", "item_id": "herb"}]})"},
    {"trade_participant", readRecord<TradeParticipantModel>, R"({})"},
    {"trade_session", readRecord<TradeSessionModel>, R"({"trade_id": "t1", "status": "active", "expires_at": "2030-01-01T00:10:00Z", "participants": [{"player_id": "p1", "display_name": "アリス", "silver": 3, "ready": false}]})"},
    {"link_stone_holder", readRecord<LinkStoneHolderModel>, R"({"player_id": "p1", "display_name": "アリス"})"},
    {"link_stone", readRecord<LinkStoneModel>, R"({"id": "ls1", "name": "仲間", "holders": [{"player_id": "p1", "display_name": "アリス"}]})"},
    {"link_stone_request", readRecord<LinkStoneRequestModel>, R"({})"},
    {"chat_character_profile", readRecord<ChatCharacterProfileModel>, R"({})"},
    {"fame_ranking", readRecord<FameRankingModel>, R"({})"},
    {"regional_fame", readRecord<RegionalFameModel>, R"({})"},
    {"friend_request", readRecord<FriendRequestModel>, R"({})"},
    {"member", readRecord<MemberModel>, R"({"player_id": "p1", "display_name": "アリス"})"},
    {"social_player", readRecord<SocialPlayerModel>, R"({"player_id": "p1", "display_name": "アリス", "online": true})"},
    {"contact_inquiry_message", readRecord<ContactInquiryMessageModel>, R"({})"},
    {"contact_inquiry", readRecord<ContactInquiryModel>, R"({"id": "c1", "status": "open", "created_at": "2024-01-01T00:00:00Z", "messages": [{"id": "m1", "body": "本文"}]})"},
    {"report_message", readRecord<ReportMessageModel>, R"({})"},
    {"report", readRecord<ReportModel>, R"({"id": "r1", "status": "open", "created_at": "2024-01-01T00:00:00Z", "messages": [{"id": "m1", "body": "本文", "created_at": "2024-01-01T00:00:00Z"}]})"},
    {"announcement", readRecord<AnnouncementModel>, R"({})"},
    {"location_map_position", readRecord<LocationMapPositionModel>, R"({})"},
    {"location", readRecord<LocationModel>, R"({"id": "town", "name": "町", "description": "始まりの町", "activity_type": "town", "enabled": true, "neighbor_location_ids": ["field"], "map_position": {"x": 1, "y": 2}, "targets": [{"target_type": "shop", "activity_type": "shop", "name": "店", "id": "s1"}], "announcements": [{"title": "お知らせ", "body": "本文", "published_at": "2024-01-01T00:00:00Z"}]})"},
    {"target", readRecord<TargetModel>, R"({"id": "s1", "name": "店", "target_type": "shop", "activity_type": "shop"})"},
    {"chest_point", readRecord<ChestPointModel>, R"({})"},
    {"collection_point", readRecord<CollectionPointModel>, R"({})"},
    {"npc_menu_item", readRecord<NPCMenuItemModel>, R"({})"},
    {"npc", readRecord<NPCModel>, R"({})"},
    {"sub_location", readRecord<SubLocationModel>, R"({"id": "s1", "location_id": "town", "name": "店", "activity_type": "shop", "target_id": "shop1", "npcs": [{"id": "n1", "name": "店主"}]})"},
    {"json_parse", compareWithLibraryParser, R"({"a": [1, -2, 2.5e-3, 18446744073709551616, true, null], "b": "テキスト\u00e9\ud83d\ude00", "a": {}})"},
    // A text message cut inside a character, a ping between its frames, a close.
    {"web_socket_frames", readWebSocketFrames, "\x01\x02\xe3\x81\x89\x01p\x80\x01\x82\x88\x02\x03\xe8"},
});

// Runs `input` (selecting byte first) through its reader and tells when the
// reader refuses it: a refused seed only teaches the fuzzer the refusal.
void checkSeed(const QString& name, std::string_view input)
{
    // The folder may hold files made elsewhere, so an empty one or one whose first byte is past
    // the table is passed over in silence. The cast is needed where char is signed: a first byte
    // of 0x80 or more would otherwise be negative and turn into a huge index.
    if (input.empty() || static_cast<unsigned char>(input.front()) >= kReaders.size())
        return;
    // Catches more than LLVMFuzzerTestOneInput does: any standard exception is printed and the run
    // goes on to the next seed. A call to finding is no exception and still ends the process.
    try {
        kReaders[static_cast<unsigned char>(input.front())].read(input.substr(1));
    } catch (const std::exception& error) {
        // The name is the one thing that leads back to the file, as the reader sees just the
        // bytes.
        std::fprintf(stderr, "seed %s is refused: %s\n", qPrintable(name), error.what());
    }
}

// Writes first and checks afterwards, then ends the process, so it does not return to its caller.
// A failure on disk exits with 1; a refused seed is only told on stderr and does not change the
// exit code.
void writeSeeds(const QString& folder)
{
    // mkpath also succeeds when the folder is already there, so the target can be run again over
    // the same folder.
    if (!QDir().mkpath(folder))
        std::exit(1);
    // Opening for writing alone empties an existing file, so a second run replaces the seeds of
    // the first. Each file is closed, and its buffer written out, when it goes out of scope at the
    // end of its round; the loop below therefore reads complete files.
    for (std::size_t i = 0; i < kReaders.size(); ++i) {
        // Padded to three digits, enough for the highest possible position of 255, so that sorting
        // by name gives the table's order: without it 10 would come before 2.
        QFile file(folder + u'/' + QString::number(i).rightJustified(3, u'0') + u'-' + QString::fromLatin1(kReaders[i].name));
        // Lengths are given throughout because the first reader's byte is 0: handled as a C
        // string, its seed would look empty.
        const QByteArray input = QByteArray(1, static_cast<char>(i))
                                 + QByteArray(kReaders[i].seed.data(), static_cast<qsizetype>(kReaders[i].seed.size()));
        // Comparing the count with the full size catches a partial write as well as an error,
        // which returns -1.
        if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
            std::exit(1);
    }
    // The seeds written here and any already in the folder (those with
    // every key a reader reads, scripts/server_input_samples.py).
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    // A seed that cannot be read stops the run, while one that is refused does not.
    for (const QString& name : names) {
        QFile file(folder + u'/' + name);
        if (!file.open(QIODevice::ReadOnly))
            std::exit(1);
        // Has to outlive the call below, which is given a view into it and not a copy.
        const QByteArray input = file.readAll();
        checkSeed(name, std::string_view(input.constData(), static_cast<std::size_t>(input.size())));
    }
    // Without this, control would go back to libFuzzer, which would start fuzzing.
    std::exit(0);
}

// Byte values end at 255, so a row at position 256 could never be picked, and writeSeeds would
// wrap its number to 0 and write a seed for the first reader instead.
static_assert(kReaders.size() <= 256, "the first byte picks the reader");

} // namespace

// libFuzzer calls this once, before the first input, which makes it the place to turn to writing
// seeds instead.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Null when the variable is not set, and fuzzing then starts as usual. The value is in the
    // system's own encoding, hence the conversion from local 8-bit text.
    if (const char* folder = std::getenv("OV_FUZZ_WRITE_SEEDS"))
        writeSeeds(QString::fromLocal8Bit(folder));
    return 0;
}

// Called over and over in one process, so a reader must leave nothing behind that changes how a
// later input is read. An exception of a type not caught below leaves this function and ends the
// process, which is how an undocumented failure becomes a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The size is tested first, as an empty input has no first byte to read. This also keeps size
    // - 1 below from wrapping.
    if (size == 0 || data[0] >= kReaders.size())
        return 0;
    // An input of one byte gives its reader an empty view, so each reader has to cope with no
    // input at all.
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        kReaders[data[0]].read(input);
    } catch (const JsonError&) {
    } catch (const UserFacingError&) {
    }
    // A refused input returns 0 like an accepted one, so libFuzzer may keep it for the code it
    // reached; -1 would keep it out of the corpus.
    return 0;
}
