/*
 * Gathers the portraits and face icons open to a character, and picks the mark colour for a
 * background swatch. Both public functions run the same template, availableOptions, which takes
 * the catalogue first and then the looks of fashion items held. addOption filters each candidate
 * by gender and by the ids already offered, so the order of the sources decides which entry stands
 * for a shared id.
 */
#include "features/home/presentation/character/character_options.h"

#include "features/game/presentation/character_icon_colors.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// The darker colours come first in the list; their marks are white.
constexpr qsizetype kDarkSwatches = 7;

// The first entry with an id wins: if the catalogue and a garment both offer the same look, it
// keeps the catalogue's name. An option of another gender is dropped before its id is recorded, so
// it does not block a later match.
template <typename Option>
void addOption(QList<Option>& result, QSet<QString>& offered, const Option& option, const QString& gender)
{
    if (option.gender != gender || offered.contains(option.id))
        return;
    offered.insert(option.id);
    result.append(option);
}

// The unnamed pointer is not read; its type selects the overload for portraits or icons.
// item.fashion must be set.
CharacterImageOptionModel fashionOption(const InventoryItemModel& item, const FashionAppearanceModel& look,
                                        const CharacterImageOptionModel*)
{
    CharacterImageOptionModel option;
    option.id = look.characterImageId;
    option.name = item.name;
    option.gender = look.gender;
    option.role = item.fashion->role;
    option.ageGroup = item.fashion->ageGroup;
    return option;
}

CharacterIconOptionModel fashionOption(const InventoryItemModel& item, const FashionAppearanceModel& look,
                                       const CharacterIconOptionModel*)
{
    CharacterIconOptionModel option;
    option.id = look.iconImageId;
    option.name = item.name;
    option.gender = look.gender;
    option.ageGroup = item.fashion->ageGroup;
    return option;
}

template <typename Option>
QList<Option> availableOptions(const CharacterModel& character, const QList<Option>* catalogue,
                               const QList<Option>& builtIn, const RecordList<InventoryItemModel>& inventoryItems)
{
    // A missing catalogue and an empty one are treated alike, and both fall back to the built-in
    // options.
    const QList<Option>& source = catalogue && !catalogue->isEmpty() ? *catalogue : builtIn;
    QList<Option> result;
    QSet<QString> offered;
    for (const Option& option : source)
        addOption(result, offered, option, character.gender);
    for (const InventoryItemModel& item : inventoryItems) {
        // Must come before the loop below, which dereferences item.fashion. An item whose quantity
        // has dropped to 0 no longer offers its looks.
        if (!item.isFashion() || item.quantity <= 0)
            continue;
        // One garment can add several looks, all under the item's name.
        for (const FashionAppearanceModel& look : item.fashion->appearances)
            addOption(result, offered, fashionOption(item, look, static_cast<const Option*>(nullptr)),
                      character.gender);
    }
    return result;
}

} // namespace

QList<CharacterImageOptionModel> availableCharacterImages(const CharacterModel& character,
                                                          const std::optional<CharacterCreationOptionsModel>& options,
                                                          const RecordList<InventoryItemModel>& inventoryItems)
{
    return availableOptions(character, options ? &options->characterImages : nullptr, builtInCharacterImageOptions(),
                            inventoryItems);
}

QList<CharacterIconOptionModel> availableCharacterIcons(const CharacterModel& character,
                                                        const std::optional<CharacterCreationOptionsModel>& options,
                                                        const RecordList<InventoryItemModel>& inventoryItems)
{
    return availableOptions(character, options ? &options->iconImages : nullptr, builtInCharacterIconOptions(),
                            inventoryItems);
}

QColor iconSwatchMarkColor(const QString& colorText)
{
    // Positions 0 to 6 get a white mark and 7 onwards a dark one. A colour not in the list gives
    // -1 and gets the dark mark too.
    const qsizetype index = characterIconBackgroundColors().indexOf(colorText);
    if (index >= 0 && index < kDarkSwatches)
        return Qt::white;
    QColor dark(Qt::black);
    dark.setAlphaF(0.87f);
    return dark;
}

} // namespace ov
