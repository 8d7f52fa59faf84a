#pragma once

#include "features/home/presentation/kit/kit_services.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace ov {

class FramedDialog;

struct SelectionDialogOptions {
    QString title;
    QString iconAssetPath;
    QList<QWidget*> items;       // the choice cards; their own taps act
    std::optional<double> width; // the frame's largest width; 640 when none
    bool twoColumns = false;
    QString key;
};

// The content of a selection dialog: the cards in two columns (at most 960
// wide) or one spaced column (at most 500), at most 0.8 x 720 tall,
// scrolling itself to its last card with the wheel, a drag, the page keys,
// Home and End, and to a card that takes the focus.
class SelectionDialogContent final : public QWidget {
public:
    SelectionDialogContent(QList<QWidget*> items, bool twoColumns, QWidget* parent = nullptr);

    QScrollArea* scrollArea() const { return m_scrollArea; }
    QWidget* list() const { return m_list; }
    int maxContentWidth() const;
    static int maxContentHeight();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // Home, End and the page keys scroll the list wherever in the dialog
    // they are pressed (from the corner buttons too, which hold the focus
    // when it opens); false for any other key.
    bool scrollByKey(int key);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_twoColumns;
    QPointer<FramedDialog> m_frame;
    QWidget* m_list;
    QScrollArea* m_scrollArea;
    QWidget* m_indicator;
};

// A framed dialog that lists choice cards under a centred heading, with one
// "閉じる" in its corner that closes it without a result.
FramedDialog* buildSelectionDialog(const KitServices& kit, SelectionDialogOptions options);

} // namespace ov
