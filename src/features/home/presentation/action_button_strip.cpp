/*
 * Builds one picture button per entry and positions them by hand. The entry list and the button
 * list run in parallel: index i means the same button in both, and neither changes length after
 * the constructor, which the enabling, lookup and layout loops rely on. The size hints and the
 * placement both measure buttons through preferredSize, so a strip given its hinted size fits its
 * buttons exactly.
 */
#include "features/home/presentation/action_button_strip.h"

#include "features/home/presentation/kit/action_image_button.h"
#include "features/home/presentation/kit/kit_sizing.h"

#include <algorithm>

namespace ov {

ActionButtonStrip::ActionButtonStrip(const KitServices& kit, QList<ActionEntry> entries, Qt::Orientation orientation,
                                     QWidget* parent)
    : SelfPlacingWidget(parent), m_entries(std::move(entries)), m_orientation(orientation)
{
    setSizePolicy(orientation == Qt::Horizontal ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                  QSizePolicy::Fixed);
    // The parameter has been moved from by now, so the loop must read the member; as_const keeps
    // the list from detaching.
    for (const ActionEntry& entry : std::as_const(m_entries)) {
        // An empty function matches m_hasCharacter starting false. These buttons get their action
        // only once setHasCharacter(true) is called.
        auto* button = new ActionImageButton(kit, entry.imagePath, entry.label,
                                             entry.needsCharacter ? std::function<void()>() : entry.action, this);
        if (!entry.key.isEmpty())
            button->setObjectName(entry.key);
        button->jumpAnimationsToEnd();
        m_buttons.append(button);
    }
}

void ActionButtonStrip::setHasCharacter(bool hasCharacter)
{
    if (hasCharacter == m_hasCharacter)
        return;
    m_hasCharacter = hasCharacter;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).needsCharacter)
            m_buttons.at(i)->setOnPressed(hasCharacter ? m_entries.at(i).action : std::function<void()>());
    }
}

ActionImageButton* ActionButtonStrip::button(const QString& label) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // With duplicate labels the first entry wins.
        if (m_entries.at(i).label == label)
            return m_buttons.at(i);
    }
    return nullptr;
}

QSize ActionButtonStrip::sizeHint() const
{
    int along = 0;
    int across = 0;
    for (const ActionImageButton* button : m_buttons) {
        const QSize hint = preferredSize(button);
        if (m_orientation == Qt::Horizontal) {
            along = std::max(along, hint.width());
            across = std::max(across, hint.height());
        } else {
            // The gap is added only between buttons: three of height 40 give 40, 88, then 136.
            along += hint.height() + (along > 0 ? kColumnSpacing : 0);
            across = std::max(across, hint.width());
        }
    }
    if (m_orientation == Qt::Horizontal)
        return {along * int(m_buttons.size()), across};
    return {across, along};
}

QSize ActionButtonStrip::minimumSizeHint() const
{
    if (m_orientation == Qt::Horizontal)
        return {0, sizeHint().height()};
    return sizeHint();
}

void ActionButtonStrip::placeChildren()
{
    if (m_buttons.isEmpty())
        return;
    if (m_orientation == Qt::Horizontal) {
        // Kept fractional so that rounding doesn't add up along the row: at width 200 with three
        // buttons 50 wide, a share is 66.67 and the third button lands at 141.
        const double share = double(width()) / double(m_buttons.size());
        for (qsizetype i = 0; i < m_buttons.size(); ++i) {
            ActionImageButton* button = m_buttons.at(i);
            const QSize hint = preferredSize(button);
            const int w = std::min(hint.width(), int(share));
            const int x = int(share * double(i) + (share - w) / 2);
            button->setGeometry(x, (height() - hint.height()) / 2, w, hint.height());
        }
        return;
    }
    int y = 0;
    for (ActionImageButton* button : m_buttons) {
        const QSize hint = preferredSize(button);
        const int w = std::min(hint.width(), width());
        button->setGeometry((width() - w) / 2, y, w, hint.height());
        y += hint.height() + kColumnSpacing;
    }
}

} // namespace ov
