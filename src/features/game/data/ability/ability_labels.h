#pragma once

#include <QString>
#include <QStringView>

namespace ov {

// "fire", "water", "earth" or "wind" (blanks and case ignored); anything else,
// the empty text too, is "none". Every reader of an element goes through it.
QString normalizeElement(QStringView element);

// 火 / 水 / 土 / 風 for the four elements after normalising, otherwise 無.
QString elementLabel(QStringView element);

// The label of a magic school, compared exactly; unknown schools give the
// empty text.
QString magicSchoolLabel(QStringView school);

// The label of an ability effect, compared exactly; an effect without a label
// is shown as sent.
QString abilityEffectLabel(QStringView effectType);

} // namespace ov
