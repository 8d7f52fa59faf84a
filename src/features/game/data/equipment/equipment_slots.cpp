/*
 * Translates slot, category and skill names into the names the equipment rules use.
 * mapLegacyEquipmentSlot() is the base: the category and hand rules pass their slot through it
 * first, so they accept old and current names alike. The artisan functions compare names as given.
 * A name that no rule knows is either returned unchanged or answered with an empty string or
 * false, never with an error.
 */
#include "features/game/data/equipment/equipment_slots.h"

#include <algorithm>
#include <array>

namespace ov {

using namespace Qt::StringLiterals;

namespace {

// Holds current names only, so a slot must be mapped before it is looked up here.
constexpr std::array<QStringView, 5> kArmorSlots{u"head", u"body", u"arm", u"foot", u"accessory"};

// The generic collection tool is listed too, so a tool whose skill is unknown still counts as
// artisan equipment.
constexpr std::array<QStringView, 11> kArtisanSlots{
    u"artisan_collection_tool",    u"artisan_gathering_tool",  u"artisan_mining_tool",
    u"artisan_logging_tool",       u"artisan_fishing_tool",    u"artisan_work_tool",
    u"artisan_work_stabilizer",    u"artisan_alchemy_tool",    u"artisan_alchemy_stabilizer",
    u"artisan_cooking_tool",       u"artisan_cooking_stabilizer",
};

template <std::size_t N>
bool contains(const std::array<QStringView, N>& values, QStringView value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

QString mapLegacyEquipmentSlot(QStringView slot)
{
    if (slot == u"weapon")
        return u"right_hand"_s;
    if (slot == u"armor")
        return u"body"_s;
    return slot.toString();
}

QString normalizeEquipmentCategory(QStringView category, QStringView slot)
{
    if (!category.isEmpty())
        return category.toString();
    // Mapping first lets an old slot name work: "weapon" becomes "right_hand" and gives "weapon",
    // "armor" becomes "body" and gives "armor".
    const QString mapped = mapLegacyEquipmentSlot(slot);
    if (mapped == u"right_hand")
        return u"weapon"_s;
    if (mapped == u"left_hand")
        return u"shield"_s;
    if (contains(kArmorSlots, mapped))
        return u"armor"_s;
    return {};
}

QString normalizeArtisanEquipmentSlot(QStringView artisanSlot, QStringView collectionSkillId)
{
    if (artisanSlot != u"artisan_collection_tool")
        return artisanSlot.toString();
    const QString toolSlot = artisanToolSlotFor(collectionSkillId);
    // An unknown or empty skill keeps the generic tool slot instead of losing the slot altogether.
    return toolSlot.isEmpty() ? artisanSlot.toString() : toolSlot;
}

QString artisanToolSlotFor(QStringView collectionSkillId)
{
    if (collectionSkillId == u"gathering")
        return u"artisan_gathering_tool"_s;
    if (collectionSkillId == u"mining")
        return u"artisan_mining_tool"_s;
    if (collectionSkillId == u"logging")
        return u"artisan_logging_tool"_s;
    if (collectionSkillId == u"fishing")
        return u"artisan_fishing_tool"_s;
    return {};
}

bool isArtisanEquipmentSlot(QStringView slot)
{
    return contains(kArtisanSlots, slot);
}

bool isHandEquipmentSlot(QStringView slot)
{
    const QString mapped = mapLegacyEquipmentSlot(slot);
    return mapped == u"right_hand" || mapped == u"left_hand";
}

bool isHandEquipmentDefinitionSlot(QStringView slot)
{
    // "hand" is accepted here but not by isHandEquipmentSlot(), because it does not say which
    // hand.
    return isHandEquipmentSlot(slot) || mapLegacyEquipmentSlot(slot) == u"hand";
}

QString oppositeHandEquipmentSlot(QStringView slot)
{
    const QString mapped = mapLegacyEquipmentSlot(slot);
    if (mapped == u"left_hand")
        return u"right_hand"_s;
    if (mapped == u"right_hand")
        return u"left_hand"_s;
    // "hand" ends here too, so callers must handle it before asking for the other hand.
    return {};
}

} // namespace ov
