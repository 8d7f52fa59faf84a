/*
 * Turns the codes of elements, magic schools and effects into Japanese display text by scanning
 * small constant tables. The three label functions share one lookup and differ in what they return
 * on a miss. Only elements are normalised first; the other codes are compared as received.
 */
#include "features/game/data/ability/ability_labels.h"

#include <array>
#include <optional>

namespace ov {

using namespace Qt::StringLiterals;

namespace {

// Both views point at string literals, which live as long as the program, so the tables own
// nothing and can be constexpr.
struct Label {
    QStringView value;
    QStringView label;
};

constexpr std::array kElementLabels{
    Label{u"fire", u"火"},
    Label{u"water", u"水"},
    Label{u"earth", u"土"},
    Label{u"wind", u"風"},
};

constexpr std::array kMagicSchoolLabels{
    Label{u"attack", u"攻撃魔法"},
    Label{u"attack_support", u"攻撃補佐魔法"},
    Label{u"defense", u"防御魔法"},
    Label{u"recovery", u"回復魔法"},
};

constexpr std::array kEffectLabels{
    Label{u"attack", u"直接ダメージ"},
    Label{u"cp_recovery", u"CP回復"},
    Label{u"cure_poison", u"解毒"},
    Label{u"damage_over_time", u"毒による継続ダメージ"},
    Label{u"weapon_enchant", u"武器属性・攻撃力付与"},
    Label{u"paralysis", u"マヒ"},
    Label{u"damage_barrier", u"ダメージ無効化"},
    Label{u"defense_up", u"防御力上昇"},
    Label{u"cp_regeneration", u"CP継続回復"},
};

// An empty optional marks a miss, so each caller picks its own fallback.
template <std::size_t N>
std::optional<QString> lookUp(const std::array<Label, N>& table, QStringView value)
{
    for (const Label& entry : table) {
        if (entry.value == value)
            return entry.label.toString();
    }
    return std::nullopt;
}

} // namespace

QString normalizeElement(QStringView element)
{
    const QString normalized = element.trimmed().toString().toLower();
    for (const Label& entry : kElementLabels) {
        if (entry.value == normalized)
            return normalized;
    }
    return u"none"_s;
}

QString elementLabel(QStringView element)
{
    // "none" has no table entry: " Fire " becomes "fire" and gives 火, while "ice" becomes "none"
    // and ends at 無.
    return lookUp(kElementLabels, normalizeElement(element)).value_or(u"無"_s);
}

QString magicSchoolLabel(QStringView school)
{
    return lookUp(kMagicSchoolLabels, school).value_or(QString());
}

QString abilityEffectLabel(QStringView effectType)
{
    return lookUp(kEffectLabels, effectType).value_or(effectType.toString());
}

} // namespace ov
