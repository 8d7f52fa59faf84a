/*
 * Keeps the player's bag and crafting state in step with the server and turns item, repair and
 * craft requests into commands. Commands are checked against the local character and bag first,
 * then sent; the bag itself changes when an event arrives, not when a command leaves. Incoming
 * inventory is read into an InventoryUpdate before it is applied, so a handler can finish reading
 * its payload before it touches the client. Crafting runs one request at a time: m_isCrafting
 * marks it, a response timer bounds it, and endCraftRequest closes it. A craft that goes
 * unanswered leaves m_inventorySyncPending set, because the bag may no longer match the server.
 */
#include "features/game/application/game_client.h"

#include "core/math/saturating_math.h"
#include "core/text/unicode_text.h"
#include "features/game/application/game_client_payload.h"
#include "features/game/data/equipment/equipment_slots.h"

#include <QPointer>

#include <algorithm>

// The bag, equipment, repairs and crafting.

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Shared by startCraft and onCraftStarted, so the server's confirmation leaves the same text in
// the craft panel.
QString craftStartedText() { return u"クラフトを開始しました"_s; }
// Also used when a completion arrives but cannot be read: in both cases the outcome is unknown and
// the player is told to check the bag.
QString craftTimedOutText() { return u"クラフト結果が届きませんでした。所持品を確認してください"_s; }

// A known character without CP may do nothing; without a character the
// command goes on to its other checks.
bool outOfCp(const std::optional<CharacterModel>& character)
{
    // The check for a present character comes first, so a missing one yields false. Methods that
    // need the character must therefore test m_character themselves.
    return character && character->cp < 1;
}

bool meetsRequirements(const CharacterModel& character, const EquipmentRequirementsModel& requirements)
{
    // Each bound is inclusive: a strength of 10 meets a requirement of 10. One value below its
    // bound is enough to fail.
    return character.strength >= requirements.strength && character.agility >= requirements.agility
           && character.intelligence >= requirements.intelligence && character.dexterity >= requirements.dexterity
           && character.battleLevel >= requirements.battleLevel && character.craftLevel >= requirements.craftLevel;
}

// Gives 0 when the id is not held, and the highest level when the list holds the id more than
// once, so the order of the list does not matter.
template <typename Skill>
std::int64_t highestSkillLevel(const QList<Skill>& skills, const QString& id)
{
    std::int64_t highest = 0;
    for (const Skill& skill : skills) {
        if (skill.id == id)
            highest = std::max(highest, skill.level);
    }
    return highest;
}

// Why a guidebook cannot teach its skill level, or none when it can.
template <typename Learning, typename Skill>
std::optional<QString> skillBookRefusal(const CharacterModel& character, const Learning& learning,
                                        const QList<Skill>& held, const QString& alreadyHeldText)
{
    // Tested before the requirements, so a book that would teach nothing new is refused for that
    // reason. With level 3 held, books of level 1 to 3 are refused here, while one of level 4 goes
    // on to the requirements.
    if (highestSkillLevel(held, learning.id) >= learning.level)
        return alreadyHeldText;
    if (!meetsRequirements(character, learning.requirements))
        return u"能力値またはレベルが不足しているため、この指南書は使えません"_s;
    return std::nullopt;
}

// Where a piece goes when the player names no slot: ammunition beside the
// hand that holds its weapon, a two-handed weapon in the right hand, anything
// else in its own slot.
QString defaultEquipmentSlotForCharacter(const CharacterModel& character, const EquipmentModel& equipment)
{
    // Ammunition is matched by type to a worn weapon. With a matching weapon in the right hand,
    // the answer is the left. Without an ammunition type, or without a matching weapon in a hand
    // slot, the piece falls through to its own slot below.
    if (normalizeEquipmentCategory(equipment.category, equipment.slot) == u"ammunition"
        && !equipment.ammunitionType.isEmpty()) {
        for (const EquipmentModel& worn : character.equipment) {
            if (normalizeEquipmentCategory(worn.category, worn.slot) != u"weapon"
                || worn.ammunitionType != equipment.ammunitionType)
                continue;
            const QString wornSlot = mapLegacyEquipmentSlot(worn.slot);
            if (isHandEquipmentSlot(wornSlot))
                return oppositeHandEquipmentSlot(wornSlot);
        }
    }
    const QString slot = mapLegacyEquipmentSlot(equipment.slot);
    // The plain value "hand" names no side, so it is turned into the right hand; other slots pass
    // through as mapped.
    return slot == u"hand" ? u"right_hand"_s : slot;
}

bool isWorn(const InventoryItemModel& item)
{
    // The slot name doubles as the worn flag, so an entry built by hand must fill equippedSlot to
    // count as worn.
    return !item.equippedSlot.isEmpty();
}

// Whether an entry of the repair list already stands for a worn piece.
bool representsPiece(const InventoryItemModel& entry, const EquipmentModel& piece)
{
    if (!entry.equipment)
        return false;
    const EquipmentModel& listed = *entry.equipment;
    // Instance ids decide only when both sides have one. Otherwise the item id is compared, and
    // two pieces with the same item id then count as the same piece.
    if (!listed.instanceId.isEmpty() && !piece.instanceId.isEmpty())
        return listed.instanceId == piece.instanceId;
    return listed.id == piece.id;
}

// A worn piece that the bag does not list, shaped as a bag entry so that the
// repair list shows every piece alike.
InventoryItemModel repairEntryForWornPiece(const EquipmentModel& piece)
{
    // The instance id falls back to the item id when the piece has none. Filling equippedSlot
    // makes isWorn true for the entry, which keeps deleteItem from accepting it although it is
    // marked deletable. The artisan slot takes precedence over the ordinary one.
    return InventoryItemModel{
        .instanceId = piece.instanceId.isEmpty() ? piece.id : piece.instanceId,
        .itemId = piece.id,
        .kind = u"equipment"_s,
        .name = piece.name,
        .quantity = 1,
        .stackable = false,
        .tradable = false,
        .bazaarTradable = false,
        .deletable = true,
        .ownershipType = u"exclusive"_s,
        .equippedSlot = piece.artisanSlot.isEmpty() ? mapLegacyEquipmentSlot(piece.slot) : piece.artisanSlot,
        .equipment = piece,
    };
}

} // namespace

// ---- Reading the bag

GameClient::InventoryUpdate GameClient::readInventoryState(const std::shared_ptr<const Json>& value)
{
    // Both fields start unset, and applyInventoryState leaves alone whatever is unset. The payload
    // may be the bare list or an object that holds it under "items". The list is handed to the
    // reader through a pointer that shares ownership of the whole payload, so the elements stay
    // alive as long as the reader needs them.
    InventoryUpdate update;
    if (!value)
        return update;
    const Json* list = value.get();
    if (value->is_object()) {
        update.capacity = json::readTruncated(*value, "capacity", 30);
        static_cast<void>(json::readTruncated(*value, "used_slots"));
        list = json::find(*value, "items");
    }
    // Without a list the items stay unset and the bag is kept, but a capacity read above is still
    // applied.
    if (!list || !list->is_array())
        return update;
    // Stacks are large, and a bag of thousands mostly comes back as it was:
    // a stack sent as it was keeps its record and is not read again.
    QList<RecordList<InventoryItemModel>::Record> stacks =
        m_inventoryReader.read(std::shared_ptr<const Json>(value, list), [](const Json& element) {
            return std::make_shared<const InventoryItemModel>(InventoryItemModel::fromJson(element));
        });
    // The social state carries the bound stones.
    stacks.removeIf([](const RecordList<InventoryItemModel>::Record& stack) { return stack->isLinkStone(); });
    // Set even when the list is empty: an empty array means an empty bag and clears it, unlike a
    // missing list.
    update.items = RecordList<InventoryItemModel>(std::move(stacks));
    return update;
}

// Capacity and items are taken independently. The generation goes up only when the items are
// replaced, so a change of capacity alone does not show in it.
void GameClient::applyInventoryState(InventoryUpdate update)
{
    if (update.capacity)
        m_inventoryCapacity = *update.capacity;
    if (update.items) {
        m_inventoryItems = std::move(*update.items);
        ++m_inventoryGeneration;
    }
}

void GameClient::handleInventoryState(const std::shared_ptr<const Json>& value)
{
    applyInventoryState(readInventoryState(value));
}

// The removal is first worked out locally from the id and quantity, then overwritten by the
// inventory in the payload if there is one. That inventory is read before the bag is touched, so a
// payload that fails to read leaves the bag as it was.
void GameClient::handleItemDeleted(const std::shared_ptr<const Json>& shared)
{
    const Json& payload = *shared;
    const QString id = event_payload::text(payload, "instance_id");
    const std::int64_t quantity = event_payload::number(payload, "quantity");
    const Json* inventory = json::find(payload, "inventory");
    InventoryUpdate update = readInventoryState(json::partOf(shared, inventory));

    // Without an id or a positive quantity there is nothing to subtract, and only the enclosed
    // inventory counts.
    if (!id.isEmpty() && quantity > 0) {
        RecordList<InventoryItemModel> kept;
        kept.reserve(m_inventoryItems.size());
        for (qsizetype i = 0; i < m_inventoryItems.size(); ++i) {
            const InventoryItemModel& item = m_inventoryItems.at(i);
            // From a stack of 5, deleting 2 leaves 3. Deleting 7 gives -2, and the stack is
            // dropped below rather than kept with a negative quantity.
            const std::int64_t left =
                item.instanceId == id ? saturatingSubtract(item.quantity, quantity) : item.quantity;
            if (left <= 0)
                continue;
            // An untouched stack keeps its shared record; only the changed one is copied.
            if (left == item.quantity)
                kept.append(m_inventoryItems.record(i));
            else
                kept.append(item.copyWith(left));
        }
        m_inventoryItems = std::move(kept);
        // Raised here for the local removal, and once more by applyInventoryState if the payload
        // brought a list.
        ++m_inventoryGeneration;
    }
    applyInventoryState(std::move(update));
}

std::int64_t GameClient::inventoryItemCount() const
{
    // Counts stacks, not pieces: one stack of 20 adds 1.
    return std::count_if(m_inventoryItems.cbegin(), m_inventoryItems.cend(),
                         [](const InventoryItemModel& item) { return !item.isLinkStone(); });
}

void GameClient::syncInventory()
{
    // Dropped silently when nothing can be sent. Unlike syncInventoryAfterCraftTimeout, it leaves
    // no pending flag behind.
    if (canSend())
        send(event_payload::command(u"inventory.sync"_s));
}

// ---- Item commands

void GameClient::equipItem(const InventoryItemModel& item, const std::optional<QString>& slot)
{
    // The equipment test must stay ahead of the code below, which reads item.equipment without
    // checking it again.
    if (!item.isEquipment() || outOfCp(m_character) || !canSend())
        return;
    Json payload = Json::object();
    payload["item_instance_id"] = json::toJsonText(item.instanceId);
    // A slot named by the caller wins. Otherwise an ordinary piece gets its default slot, or the
    // right hand when no character is known, and an artisan tool is sent with no slot at all.
    std::optional<QString> chosen = slot;
    // Artisan tools find their slot on the server.
    if (item.equipment->artisanSlot.isEmpty() && !chosen)
        chosen = m_character ? defaultEquipmentSlotForCharacter(*m_character, *item.equipment) : u"right_hand"_s;
    // Mapped here as well because the caller's slot has not been through mapLegacyEquipmentSlot
    // yet.
    if (chosen)
        payload["slot"] = json::toJsonText(mapLegacyEquipmentSlot(*chosen));
    send(event_payload::command(u"equipment.equip"_s, std::move(payload)));
}

void GameClient::unequipItem(const InventoryItemModel& item)
{
    // outOfCp lets a missing character pass, hence the separate test for one at the end.
    if (!item.isEquipment() || !isWorn(item) || outOfCp(m_character) || !canSend() || !m_character)
        return;
    // The id of the piece itself is preferred; the id of the bag entry stands in when the piece
    // has none.
    const QString& pieceId = item.equipment->instanceId;
    Json payload = Json::object();
    payload["item_instance_id"] = json::toJsonText(pieceId.isEmpty() ? item.instanceId : pieceId);
    send(event_payload::command(u"equipment.unequip"_s, std::move(payload)));
}

void GameClient::useItem(const InventoryItemModel& item)
{
    // Lack of CP ends the call without a message, whereas an unsuitable item below shows one.
    if (outOfCp(m_character))
        return;
    if (item.isLinkStoneRaw()) {
        showError(u"リンクストーン原石は作成画面から使ってください"_s);
        return;
    }
    if (!item.canUse()) {
        showError(u"使用できる指南書、魔法書、またはレシピを選択してください"_s);
        return;
    }
    // The refusals below compare the item with the character, so without one the use is given up
    // silently.
    if (!m_character)
        return;
    const CharacterModel& character = *m_character;

    // The refusal, when there is one; none sends the item.
    const std::optional<QString> refusal = [&]() -> std::optional<QString> {
        // Full CP blocks a recovery item unless it also cures poison that is present. At CP 10 of
        // 10 with poison damage 2, a curing item is sent; with poison damage 0 it is refused. This
        // must precede the plain cure test, which would let such an item through unchecked.
        if (item.isConsumableRecovery()) {
            const bool curesPresentPoison = item.isConsumablePoisonCure() && character.poisonDamage >= 1;
            if (character.cp >= character.maxCp && !curesPresentPoison)
                return u"CPが満タンです"_s;
            return std::nullopt;
        }
        // A cure that restores no CP is sent even when there is no poison to cure.
        if (item.isConsumablePoisonCure())
            return std::nullopt;
        if (item.isRecipe()) {
            if (character.learnedRecipeIds.contains(item.recipe->id))
                return u"このレシピはすでに習得しています"_s;
            if (!meetsRequirements(character, item.recipe->requirements))
                return u"能力値またはレベルが不足しているため、このレシピは使えません"_s;
            return std::nullopt;
        }
        // The learned skill level decides here, not mere possession of the skill, so a book for a
        // higher level of a held skill can still be used.
        if (const auto& learning = item.collectionLearning)
            return skillBookRefusal(character, *learning, character.collectionSkills,
                                    u"この収集技能レベルはすでに習得しています"_s);
        if (const auto& learning = item.unlockingLearning)
            return skillBookRefusal(character, *learning, character.unlockingSkills,
                                    u"この開錠技能レベルはすでに習得しています"_s);
        // Abilities are compared by id alone, with no level involved: one already learned is
        // refused outright.
        if (const auto& ability = item.learning) {
            const bool known = std::any_of(character.learnedAbilities.cbegin(), character.learnedAbilities.cend(),
                                           [&](const AbilityModel& learned) { return learned.id == ability->id; });
            if (known)
                return u"この能力はすでに習得しています"_s;
            if (!meetsAbilityRequirements(character, *ability))
                return u"能力値またはレベルが不足しているため、この書物は使えません"_s;
        }
        // Usable items that match none of the kinds above are left for the server to judge.
        return std::nullopt;
    }();
    if (refusal) {
        showError(*refusal);
        return;
    }
    // Tested after the refusals, so the player still learns why an item cannot be used while
    // disconnected.
    if (!canSend())
        return;
    Json payload = Json::object();
    payload["item_instance_id"] = json::toJsonText(item.instanceId);
    send(event_payload::command(u"item.use"_s, std::move(payload)));
}

void GameClient::deleteItem(const InventoryItemModel& item)
{
    // All four reasons share one message. The bag is not reduced here; that waits for
    // onItemDeleted.
    if (outOfCp(m_character) || !item.deletable || isWorn(item) || item.quantity < 1) {
        showError(u"このアイテムは削除できません"_s);
        return;
    }
    if (!canSend())
        return;
    Json payload = Json::object();
    payload["item_instance_id"] = json::toJsonText(item.instanceId);
    // One piece per command, whatever the stack holds.
    payload["quantity"] = 1;
    send(event_payload::command(u"item.delete"_s, std::move(payload)));
}

// ---- Repairs

void GameClient::sendEquipmentRepair(const QString& commandType, const QString& equipmentId)
{
    // Both kinds of repair pass through here and carry the same payload, so the command type is
    // what tells them apart. A request that fails a check is dropped without a message.
    if (equipmentId.isEmpty() || outOfCp(m_character) || !canSend())
        return;
    Json payload = Json::object();
    payload["equipment_id"] = json::toJsonText(equipmentId);
    send(event_payload::command(commandType, std::move(payload)));
}

void GameClient::repairEquipment(const QString& equipmentId)
{
    sendEquipmentRepair(u"shop.repair"_s, equipmentId);
}

void GameClient::repairEquipmentWithMaterials(const QString& equipmentId)
{
    // The server takes the materials itself; none are named here.
    sendEquipmentRepair(u"equipment.repair"_s, equipmentId);
}

// Picks stacks in bag order until each material line is filled, and gives none if there are no
// lines or one of them cannot be filled. For a line of 5 with stacks of 3 and 4, the selection is
// 3 from the first and 2 from the second.
std::optional<QList<ItemQuantityModel>> GameClient::repairMaterialSelections(const InventoryItemModel& item) const
{
    if (!item.equipment || item.equipment->repairMaterials.isEmpty())
        return std::nullopt;
    QList<ItemQuantityModel> selections;
    // Each line is matched against the whole bag on its own: a stack that
    // serves one line is offered to the next again, as the server counts.
    for (const CraftMaterialModel& line : item.equipment->repairMaterials) {
        std::int64_t needed = line.quantity;
        for (const InventoryItemModel& candidate : m_inventoryItems) {
            if (needed <= 0)
                break;
            // The piece under repair must not be spent on itself, and worn items are never offered
            // as material.
            if (candidate.instanceId == item.instanceId || !line.accepts(candidate.itemId) || isWorn(candidate)
                || candidate.quantity <= 0)
                continue;
            const std::int64_t taken = std::min(candidate.quantity, needed);
            selections.append(ItemQuantityModel{candidate.instanceId, taken});
            needed -= taken;
        }
        // One short line voids the whole result, so a caller never receives a partial selection.
        if (needed > 0)
            return std::nullopt;
    }
    return selections;
}

bool GameClient::canRepairEquipmentWithMaterials(const InventoryItemModel& item) const
{
    if (!item.isEquipment())
        return false;
    const EquipmentModel& equipment = *item.equipment;
    // Written so that a durability that is not a number counts as whole.
    const bool worn = equipment.durabilityPercent < 100.0;
    // The cheap tests run before the search through the bag. A durability of 99.9 qualifies and
    // 100 does not, and at least one repair must remain in repairCount.
    return worn && equipment.repairCount >= 1 && !equipment.repairMaterials.isEmpty()
           && repairMaterialSelections(item).has_value();
}

// Lists the need and the stock for each line, including lines that are short. A line of 3 with 5
// owned ends in "×3（所持 5）".
QString GameClient::repairMaterialSummary(const InventoryItemModel& item) const
{
    if (!item.equipment || item.equipment->repairMaterials.isEmpty())
        return {};
    QStringList entries;
    for (const CraftMaterialModel& line : item.equipment->repairMaterials) {
        std::int64_t owned = 0;
        std::optional<QString> name;
        for (const InventoryItemModel& candidate : m_inventoryItems) {
            if (!line.accepts(candidate.itemId))
                continue;
            // The name comes from the first accepted stack, even if that is the piece itself or a
            // worn item. The count below leaves those out, so a line can show a name from the bag
            // together with 0 owned.
            if (!name)
                name = isolated(candidate.name);
            if (candidate.instanceId != item.instanceId && !isWorn(candidate))
                owned = saturatingAdd(owned, candidate.quantity);
        }
        // Nothing in the bag matches, so the accepted names from the line are shown, or the ids
        // when it has no names.
        if (!name) {
            const QStringList names = line.acceptedItemNames();
            name = isolatedJoin(names.isEmpty() ? line.acceptedItemIds() : names, u" / ");
        }
        entries.append(*name + u" ×"_s + QString::number(line.quantity) + u"（所持 "_s + QString::number(owned)
                       + u"）"_s);
    }
    return u"修復素材："_s + entries.join(u"、"_s);
}

// Bag entries come first, then worn pieces and artisan tools that the bag does not list. Without a
// character the bag entries alone are returned.
QList<InventoryItemModel> GameClient::equipmentItemsForRepair() const
{
    QList<InventoryItemModel> entries;
    for (const InventoryItemModel& item : m_inventoryItems) {
        if (item.isEquipment())
            entries.append(item);
    }
    if (!m_character)
        return entries;
    for (const QList<EquipmentModel>* worn : {&m_character->equipment, &m_character->artisanEquipment}) {
        for (const EquipmentModel& piece : *worn) {
            // The search covers entries added by this loop too, so a piece found in both worn
            // lists appears once.
            const bool listed = std::any_of(entries.cbegin(), entries.cend(), [&piece](const InventoryItemModel& entry) {
                return representsPiece(entry, piece);
            });
            if (!listed)
                entries.append(repairEntryForWornPiece(piece));
        }
    }
    return entries;
}

// ---- Inventory events

void GameClient::onInventoryState(const GameEventModel& event)
{
    handleInventoryState(event.payload);
    // Cleared after the payload has been handled, so an inventory that fails to read does not
    // settle the owed sync.
    m_inventorySyncPending = false;
}

void GameClient::onItemReceived(const GameEventModel& event)
{
    // The bag is updated from the enclosed inventory alone; nothing is added from other fields of
    // the event.
    handleInventoryState(json::partOf(event.payload, json::find(*event.payload, "inventory")));
}

void GameClient::onItemTransferred(const GameEventModel& event)
{
    onItemReceived(event);
}

void GameClient::onItemDeleted(const GameEventModel& event)
{
    handleItemDeleted(event.payload);
}

void GameClient::onItemUsed(const GameEventModel& event)
{
    const Json& payload = *event.payload;
    // Everything is read before anything changes.
    const QString usedId = event_payload::text(payload, "item_instance_id");
    const Json* inventory = json::find(payload, "inventory");
    InventoryUpdate inventoryUpdate = readInventoryState(json::partOf(event.payload, inventory));
    std::optional<AbilityModel> ability;
    if (const Json* object = event_payload::object(payload, "ability")) {
        const Json* id = json::find(*object, "id");
        const Json* name = json::find(*object, "name");
        // An ability counts as learned only with a non-empty text id and a name that is not blank.
        // Otherwise it is ignored and the rest of the event still applies.
        if (id && id->is_string() && !id->get_ref<const std::string&>().empty() && name && name->is_string()
            && !json::toText(*name, "name").trimmed().isEmpty())
            ability = AbilityModel::fromJson(*object);
    }
    const std::optional<CollectionSkillModel> collectionSkill =
        json::readRecordIfObject(payload, "collection_skill", CollectionSkillModel::fromJson);
    const std::optional<UnlockingSkillModel> unlockingSkill =
        json::readRecordIfObject(payload, "unlocking_skill", UnlockingSkillModel::fromJson);
    const std::optional<CraftRecipeModel> recipe =
        json::readRecordIfObject(payload, "recipe", CraftRecipeModel::fromJson);

    // A later text replaces an earlier one.
    const bool curedPoison = std::any_of(m_inventoryItems.cbegin(), m_inventoryItems.cend(),
                                         [&usedId](const InventoryItemModel& item) {
                                             // Looks in the bag as it was before this event. Once
                                             // the new inventory is applied, a used-up stack would
                                             // be gone and the cure could not be recognised.
                                             return item.instanceId == usedId && item.isConsumablePoisonCure();
                                         });
    if (curedPoison)
        setLastError(u"解毒アイテムを使いました"_s);
    // Must come before the learned ability, skill and recipe are added, so that they build on the
    // updated character instead of being replaced by it.
    if (const Json* character = event_payload::object(payload, "character"))
        handleCharacterUpdated(*character);
    applyInventoryState(std::move(inventoryUpdate));
    if (ability) {
        if (m_character)
            m_character = m_character->withLearnedAbility(*ability);
        setLastError(isolated(ability->name) + u"を習得しました"_s);
    }
    if (collectionSkill)
        setLastError(isolated(collectionSkill->name) + u"Lv."_s + QString::number(collectionSkill->level)
                     + u"を習得しました"_s);
    if (unlockingSkill) {
        if (m_character)
            m_character = m_character->withUnlockingSkill(*unlockingSkill);
        setLastError(isolated(unlockingSkill->name) + u"Lv."_s + QString::number(unlockingSkill->level)
                     + u"を習得しました"_s);
    }
    // The recipe is recorded twice: in full in m_craftRecipes and by id on the character. The
    // first works without a character.
    if (recipe) {
        addCraftRecipe(*recipe);
        if (m_character)
            m_character = m_character->withLearnedRecipe(recipe->id);
        setLastError(isolated(recipe->name) + u"のレシピを習得しました"_s);
    }
}

// ---- Crafting

void GameClient::syncCraftRecipes()
{
    if (canSend())
        send(event_payload::command(u"craft.sync"_s));
}

void GameClient::startCraft(const InventoryItemModel& recipeItem, const QList<ItemQuantityModel>& materialItems,
                            const std::optional<QString>& optionId,
                            const std::optional<QString>& targetEquipmentInstanceId)
{
    // m_isCrafting doubles as the lock that turns away a second start until endCraftRequest
    // releases it.
    if (outOfCp(m_character) || !recipeItem.isRecipe() || m_isCrafting || !canSend())
        return;
    m_craftResultMessage = craftStartedText();
    m_craftResultIsError = false;
    m_isCrafting = true;
    setLastError(std::nullopt);
    // Needs m_isCrafting to be set already, since armCraftResponseTimer starts nothing without a
    // craft in progress.
    armCraftResponseTimer(kCraftResponseTimeout);
    // A listener called by notify may destroy this client. The guarded pointer shows that, and it
    // must be tested before m_disposed, which is a member and cannot be read once the object is
    // gone.
    const QPointer<GameClient> self(this);
    notify();
    if (!self || m_disposed)
        return;

    Json payload = Json::object();
    payload["recipe_id"] = json::toJsonText(recipeItem.recipe->id);
    // An empty option is treated like a missing one and its key is left out; the target equipment
    // below follows the same rule. The material list is sent even when empty.
    if (optionId && !optionId->isEmpty())
        payload["option_id"] = json::toJsonText(*optionId);
    Json materials = Json::array();
    for (const ItemQuantityModel& material : materialItems)
        materials.push_back(material.toJson());
    payload["material_items"] = std::move(materials);
    if (targetEquipmentInstanceId && !targetEquipmentInstanceId->isEmpty())
        payload["target_equipment_instance_id"] = json::toJsonText(*targetEquipmentInstanceId);
    send(event_payload::command(u"craft.start"_s, std::move(payload)));
}

// Clears just the displayed result. A craft in progress and the result version are left as they
// are.
void GameClient::clearCraftResult()
{
    m_craftResultMessage.reset();
    m_craftResultIsError = false;
}

void GameClient::armCraftResponseTimer(std::chrono::milliseconds duration)
{
    // Any earlier timer is dropped first, so at most one is pending and re-arming restarts the
    // wait.
    m_craftResponseTimer.reset();
    if (m_disposed || !m_isCrafting)
        return;
    m_craftResponseTimer = m_clock.callOnce(duration, [this] {
        m_craftResponseTimer.reset();
        // An answer that came first has ended the request already.
        if (m_disposed || !m_isCrafting)
            return;
        endCraftRequest(craftTimedOutText(), true);
        syncInventoryAfterCraftTimeout();
        notify();
    });
}

// The version goes up with each ending, so two results with the same text can still be told apart.
// The response timer is not stopped here; callers do that before they end the request.
void GameClient::endCraftRequest(const QString& message, bool isError)
{
    m_isCrafting = false;
    ++m_craftResultVersion;
    m_craftResultMessage = message;
    m_craftResultIsError = isError;
    // The craft panel shows it; no toast.
    setLastError(std::nullopt);
}

void GameClient::syncInventoryAfterCraftTimeout()
{
    // Owed until an inventory arrives, across reconnections.
    m_inventorySyncPending = true;
    if (canSend())
        send(event_payload::command(u"inventory.sync"_s));
}

void GameClient::handleCraftState(const Json& payload)
{
    // Replaces the list as a whole, including recipes that addCraftRecipe had appended.
    m_craftRecipes = json::readObjectList(payload, "recipes", CraftRecipeModel::fromJson);
}

void GameClient::addCraftRecipe(const CraftRecipeModel& recipe)
{
    // An id already in the list keeps its existing entry; the new record is not merged into it.
    const bool known = std::any_of(m_craftRecipes.cbegin(), m_craftRecipes.cend(),
                                   [&recipe](const CraftRecipeModel& entry) { return entry.id == recipe.id; });
    if (!known)
        m_craftRecipes.append(recipe);
}

QString GameClient::craftResultMessageFor(const Json& payload, std::int64_t quality)
{
    const Json* result = event_payload::object(payload, "result");
    const QString name = result ? json::readText(*result, "name").trimmed() : QString();
    std::int64_t count = event_payload::number(payload, "quantity");
    // The quantity of the event wins when it is at least 1, then the quantity of the result. With
    // neither the count is 0, which leads craftCompletionMessage to its short text.
    if (count < 1)
        count = result ? json::readTruncated(*result, "quantity") : 0;
    const bool isEquipment = result && json::readText(*result, "kind") == u"equipment";

    QStringList effects;
    if (const Json* resolution = event_payload::object(payload, "resolution")) {
        for (const Json* effect : json::readObjectElements(*resolution, "effects")) {
            const QString effectName = json::readText(*effect, "name").trimmed();
            if (!effectName.isEmpty())
                effects.append(effectName);
        }
    }
    // Added effects get a message of their own, without count or quality. It needs a name as well;
    // effects on a nameless result fall back to the ordinary completion text.
    if (!effects.isEmpty() && !name.isEmpty()) {
        return u"錬金が完了しました："_s + isolated(name) + u"に"_s + isolatedJoin(effects, u"、") + u"を付与"_s;
    }
    return craftCompletionMessage(quality, count, name, isEquipment);
}

QString GameClient::craftCompletionMessage(std::int64_t quality, std::int64_t count, const QString& name,
                                           bool isEquipment)
{
    QString suffix;
    // The quality is shown for equipment only: 2 becomes "+2", and 0 or less becomes "ノーマル".
    if (isEquipment)
        suffix = u"（品質 "_s + (quality > 0 ? u"+"_s + QString::number(quality) : u"ノーマル"_s) + u"）"_s;
    // Three pieces of X give "完成しました：X ×3". Without a name or a positive count the short text
    // follows, still with the quality when it is equipment.
    if (!name.isEmpty() && count > 0)
        return u"完成しました："_s + isolated(name) + u" ×"_s + QString::number(count) + suffix;
    return u"完成しました"_s + suffix;
}

void GameClient::onCraftState(const GameEventModel& event)
{
    handleCraftState(*event.payload);
}

void GameClient::onCraftStarted(const GameEventModel& event)
{
    // Read before any state changes. It is the server's own duration for the craft, which extends
    // the wait below.
    const std::int64_t craftTime = event_payload::number(*event.payload, "craft_time_ms");
    m_isCrafting = true;
    m_craftResultMessage = craftStartedText();
    m_craftResultIsError = false;
    setLastError(std::nullopt);
    const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(kCraftResponseTimeout);
    // Replaces the timer set by startCraft: the wait is now the craft time plus the usual response
    // time. A negative craft time counts as 0, and the saturating sum keeps a huge one from
    // wrapping into a negative wait.
    armCraftResponseTimer(std::chrono::milliseconds(saturatingAdd(std::max<std::int64_t>(craftTime, 0), timeout.count())));
}

void GameClient::onCraftCompleted(const GameEventModel& event)
{
    const Json& payload = *event.payload;
    m_craftResponseTimer.reset();
    // Cleared before the reading starts, because the catch block may set it again; clearing it
    // afterwards would lose that sync.
    m_inventorySyncPending = false;
    QString message;
    try {
        const Json* resolution = event_payload::object(payload, "resolution");
        const std::int64_t quality = resolution ? json::readInteger(*resolution, "quality", 1) : 1;
        message = craftResultMessageFor(payload, quality);
    } catch (...) {
        // The request is over either way; what it made is unknown, so it
        // ends as an unanswered one would and the bag is fetched again.
        endCraftRequest(craftTimedOutText(), true);
        syncInventoryAfterCraftTimeout();
        // Passed on after the state has been put in order, so the caller still learns that the
        // event could not be read.
        throw;
    }
    // The request ends before the inventory is read, so a bag that fails to read cannot leave the
    // craft marked as running.
    endCraftRequest(message, false);
    handleInventoryState(json::partOf(event.payload, json::find(payload, "inventory")));
}

void GameClient::onCraftFailed(const GameEventModel& event)
{
    const Json& payload = *event.payload;
    // Read first: a failure to read leaves the request to its time-out.
    QString text = event_payload::text(payload, "message", u"クラフトに失敗しました"_s);
    // The note about kept materials is added only when the server says so; without the flag the
    // text makes no statement about them.
    if (event_payload::isTrue(payload, "materials_preserved"))
        text += u"（材料は失われませんでした）"_s;
    // Stopped before the request ends, so that the time-out cannot later replace the server's
    // reason with its own message.
    m_craftResponseTimer.reset();
    m_inventorySyncPending = false;
    endCraftRequest(text, true);
}

} // namespace ov
