#pragma once

#include "core/presentation/app_theme.h"

#include <QTextEdit>

namespace ov {

// Plain text the player can select and copy, wrapped to the width at word
// boundaries or, for one long unbroken word such as an id, anywhere; as tall
// as its lines. It takes focus only from a click, so a dialog's first field
// keeps the initial focus.
class SelectableTextBlock final : public QTextEdit {
    Q_OBJECT

public:
    SelectableTextBlock(const QString& text, const TextStyle& style, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
};

} // namespace ov
