/*
 * Reads quest definitions from JSON, from the quest down through its objectives to their items,
 * actions and dialogues. Each level hands its nested lists to the fromJson of the element type, so
 * a failure deep inside ends the reading of the whole quest. Two keys also have an older name, and
 * both names fill the same field. The quest's own NPC places may be derived from its objectives,
 * which is why those are read first.
 */
#include "features/game/data/quest/quest_definition_model.h"

namespace ov {

using namespace Qt::StringLiterals;

namespace {

// The NPC sub-location of the first objective of `type` that names one.
QString firstNpcSubLocation(const QList<QuestObjectiveModel>& objectives, const QString& type)
{
    // Objectives of the right type but without a place are passed over: for "accept" with an empty
    // place followed by "accept" at "inn", the result is "inn". With no hit the text is empty.
    for (const QuestObjectiveModel& objective : objectives) {
        if (objective.type == type && !objective.npcSubLocationId.isEmpty())
            return objective.npcSubLocationId;
    }
    return {};
}

} // namespace

QuestItemRewardModel QuestItemRewardModel::fromJson(const Json& object)
{
    return {
        .itemId = json::readText(object, "item_id"),
        .quantity = json::readTruncated(object, "quantity"),
    };
}

QuestRewardModel QuestRewardModel::fromJson(const Json& object)
{
    // The amount lands in `silver` whether the server names it "silver" or "gold".
    return {
        .battleExperience = json::readTruncated(object, "battle_experience"),
        .craftExperience = json::readTruncated(object, "craft_experience"),
        .silver = json::readTruncated(object, json::keyOrLegacy(object, "silver", "gold")),
        .fame = json::readTruncated(object, "fame"),
        .items = json::readObjectList(object, "items", QuestItemRewardModel::fromJson),
        .titleIds = json::readTextList(object, "title_ids"),
    };
}

QuestObjectiveActionModel QuestObjectiveActionModel::fromJson(const Json& object)
{
    json::readOptionalText(object, "flag_key"); // not kept, but a wrong kind still fails
    return {
        .type = json::readText(object, "type"),
        .itemId = json::readText(object, "item_id"),
        .quantity = json::readTruncated(object, "quantity"),
    };
}

QuestItemTransferModel QuestItemTransferModel::fromJson(const Json& object)
{
    // Unlike the item rewards, transfers also know the shorter key "item" for the item's id.
    return {
        .itemId = json::readText(object, json::keyOrLegacy(object, "item_id", "item")),
        .quantity = json::readTruncated(object, "quantity"),
    };
}

QuestObjectiveModel QuestObjectiveModel::fromJson(const Json& object)
{
    // Looked up by hand because two shapes are accepted, an array of sets or a single object. A
    // text, number or null leaves `dialogues` unset without failing, while an empty array still
    // gives a set optional with nothing in it.
    const Json* dialogues = json::find(object, "dialogues");
    // The fallback count of 1 equals the member's initializer, so an objective sent without
    // "required_count" needs one step rather than none.
    return {
        .id = json::readText(object, "id"),
        .type = json::readText(object, "type"),
        .targetId = json::readText(object, "target_id"),
        .requiredCount = json::readTruncated(object, "required_count", 1),
        .description = json::readText(object, "description"),
        .trigger = json::readText(object, "trigger"),
        .npcSubLocationId = json::readText(object, "npc_sub_location_id"),
        .requiredObjectiveIds = json::readTextList(object, "required_objective_ids"),
        .anyRequiredObjectiveIds = json::readTextList(object, "any_required_objective_ids"),
        .receiveItems = json::readObjectList(object, "receive_items", QuestItemTransferModel::fromJson),
        .deliverItems = json::readObjectList(object, "deliver_items", QuestItemTransferModel::fromJson),
        .setFlags = json::readTextList(object, "set_flags"),
        .clearFlags = json::readTextList(object, "clear_flags"),
        .actions = json::readObjectList(object, "actions", QuestObjectiveActionModel::fromJson),
        .dialogue = json::readTextList(object, "dialogue"),
        .dialogues = dialogues && (dialogues->is_array() || dialogues->is_object())
            ? std::optional(QuestObjectiveDialoguesModel::fromJson(*dialogues))
            : std::nullopt,
    };
}

QuestDefinitionModel QuestDefinitionModel::fromJson(const Json& object)
{
    // Checked for their kind, not kept.
    json::readOptionalText(object, "region_id");
    json::readBool(object, "enabled");

    // Read ahead of the other kept fields because both NPC fallbacks search this list. It also
    // means that a broken objective is reported before a broken "id". QList shares its data, so
    // the later copy into the result is cheap.
    const QList<QuestObjectiveModel> objectives =
        json::readObjectList(object, "objectives", QuestObjectiveModel::fromJson);
    // Kept optional so that "not named" stays distinct from an empty text: value_or replaces
    // nullopt alone, and an empty text held by the optional would stay.
    const std::optional<QString> npcSubLocationId = json::readOptionalText(object, "npc_sub_location_id");
    const std::optional<QString> reportNpcSubLocationId =
        json::readOptionalText(object, "report_npc_sub_location_id");
    // value_or takes a ready value, so both objective searches run even when the server names the
    // places; they have no side effects. A quest without "reward" goes through the same reward
    // reader with an empty object.
    return {
        .id = json::readText(object, "id"),
        .name = json::readText(object, "name"),
        .serialNumber = json::readTruncated(object, "serial_number"),
        .description = json::readText(object, "description"),
        .npcSubLocationId = npcSubLocationId.value_or(firstNpcSubLocation(objectives, u"accept"_s)),
        .reportNpcSubLocationId =
            reportNpcSubLocationId.value_or(firstNpcSubLocation(objectives, u"report"_s)),
        .requiredFame = json::readTruncated(object, "required_fame"),
        .repeatable = json::readBool(object, "repeatable"),
        .canDecline = json::readBool(object, "can_decline", true),
        .objectives = objectives,
        .requiredQuestIds = json::readTextList(object, "required_quest_ids"),
        .reward = QuestRewardModel::fromJson(json::readObjectOrEmpty(object, "reward")),
    };
}

} // namespace ov
