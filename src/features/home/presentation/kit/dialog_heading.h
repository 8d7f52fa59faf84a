#pragma once

#include "features/home/presentation/kit/kit_services.h"

#include "features/home/presentation/kit/self_placing_widget.h"

class QLabel;

namespace ov {

class ImageAssetIcon;

// The title row of a framed dialog: a 28x28 icon keyed
// "dialog-heading-image-" + its path, a 10 gap and the title taking the rest
// of the width. The icon is centred against the title or aligned with its
// top. A text title is plain text that wraps; it takes its font and colour
// from the row, which the frame sets.
class DialogHeading final : public SelfPlacingWidget {
public:
    static constexpr int kIconSize = 28;
    static constexpr int kGap = 10;

    DialogHeading(const KitServices& kit, QWidget* title, QString iconAssetPath,
                  Qt::Alignment alignment = Qt::AlignVCenter, QString rowKey = {}, QWidget* parent = nullptr);
    DialogHeading(const KitServices& kit, const QString& title, QString iconAssetPath,
                  Qt::Alignment alignment = Qt::AlignVCenter, QString rowKey = {}, QWidget* parent = nullptr);

    QWidget* title() const { return m_title; }
    ImageAssetIcon* icon() const { return m_icon; }
    const QString& iconAssetPath() const { return m_iconAssetPath; }
    // Whether `other` shows the same: the same icon, alignment, key and
    // text title (a title of another kind never looks alike).
    bool looksLike(const DialogHeading& other) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void placeChildren() override;

private:
    int titleHeight(int width) const;

    QString m_iconAssetPath;
    ImageAssetIcon* m_icon;
    QWidget* m_title;
    Qt::Alignment m_alignment;
};

// The title as the heading shows a text: plain text, wrapping.
QLabel* makeHeadingTitle(const QString& text);

} // namespace ov
