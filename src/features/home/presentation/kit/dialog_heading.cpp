/*
 * Places an icon and a title side by side. The title is measured at the width left after the icon
 * and the gap, and the row is as tall as the taller of the two. Measuring and placing both go
 * through titleHeight, so a row given its wanted height fits its title. A text title is first made
 * into a wrapping label and then handled like any other title widget.
 */
#include "features/home/presentation/kit/dialog_heading.h"

#include "features/game/presentation/image_asset_icon.h"
#include "features/home/presentation/kit/kit_sizing.h"

#include <QLabel>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

QLabel* makeHeadingTitle(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setObjectName(u"dialog-heading-title"_s);
    return label;
}

DialogHeading::DialogHeading(const KitServices& kit, QWidget* title, QString iconAssetPath, Qt::Alignment alignment,
                             QString rowKey, QWidget* parent)
    : SelfPlacingWidget(parent), m_iconAssetPath(std::move(iconAssetPath)), m_title(title), m_alignment(alignment)
{
    setObjectName(rowKey);
    // Uses the member, because the parameter of the same content was already moved from in the
    // initializer list.
    m_icon = new ImageAssetIcon(m_iconAssetPath, kIconSize, kit.images, std::nullopt, this);
    m_icon->setObjectName(u"dialog-heading-image-"_s + m_iconAssetPath);
    if (m_title)
        m_title->setParent(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

DialogHeading::DialogHeading(const KitServices& kit, const QString& title, QString iconAssetPath,
                             Qt::Alignment alignment, QString rowKey, QWidget* parent)
    : DialogHeading(kit, makeHeadingTitle(title), std::move(iconAssetPath), alignment, std::move(rowKey), parent)
{
}

bool DialogHeading::looksLike(const DialogHeading& other) const
{
    const auto* title = qobject_cast<const QLabel*>(m_title);
    const auto* otherTitle = qobject_cast<const QLabel*>(other.m_title);
    return title && otherTitle && title->text() == otherTitle->text() && title->objectName() == otherTitle->objectName()
           && m_iconAssetPath == other.m_iconAssetPath && m_alignment == other.m_alignment
           && objectName() == other.objectName();
}

// At a width of 300 the title is measured at 300 - 28 - 10 = 262; below 38 it is measured at 0
// rather than at a negative width.
int DialogHeading::titleHeight(int width) const
{
    return heightAtWidth(m_title, std::max(0, width - kIconSize - kGap));
}

int DialogHeading::heightForWidth(int width) const
{
    return std::max(kIconSize, titleHeight(width));
}

QSize DialogHeading::sizeHint() const
{
    const int titleWidth = preferredSize(m_title).width();
    // Adding icon and gap here cancels their subtraction in titleHeight, so the title is measured
    // at exactly its preferred width.
    const int width = kIconSize + kGap + titleWidth;
    return {width, heightForWidth(width)};
}

void DialogHeading::placeChildren()
{
    const int rowHeight = height();
    const int titleWidth = std::max(0, width() - kIconSize - kGap);
    // Capped at the row's height so that a centred title never starts above the row. In a row 60
    // high, a title of 40 goes to y 10 and the icon to y 16.
    const int titleH = m_title ? std::min(rowHeight, titleHeight(width())) : 0;
    const bool top = m_alignment & Qt::AlignTop;
    m_icon->move(0, top ? 0 : (rowHeight - kIconSize) / 2);
    if (m_title)
        m_title->setGeometry(kIconSize + kGap, top ? 0 : (rowHeight - titleH) / 2, titleWidth, titleH);
}

} // namespace ov
