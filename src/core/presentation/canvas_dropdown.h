#pragma once

#include "core/presentation/app_theme.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace ov {

class CanvasPopupList;

// One choice of a drop-down: the value it stands for, its text (plain text)
// and, optionally, its own text style.
struct DropdownEntry {
    QString value;
    QString text;
    std::optional<TextStyle> style;
};

// An outlined field with a floating label that shows one entry and opens the
// list of all entries in the canvas, below the field or above it when there
// is no room below. The mouse or Space, Enter, Up and Down open the list;
// in it Up and Down move, Enter chooses, and Escape or a press outside
// closes only the list. A value that is not among the entries shows the
// first entry. Without entries or without onChanged the field is disabled.
class CanvasDropdown final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxVisibleRows = 8;
    static constexpr int kListGap = 2;

    CanvasDropdown(QString label, QList<DropdownEntry> entries, QString value,
                   std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);
    ~CanvasDropdown() override;

    void setEntries(QList<DropdownEntry> entries);
    void setValue(const QString& value);
    void setOnChanged(std::function<void(const QString&)> onChanged);
    // The size of the shown text and of the list's rows (the label is three
    // quarters of it); the widget's font, which a surrounding text scale may
    // change.
    void setTextPixelSize(double pixels);

    const QString& label() const { return m_label; }
    const QList<DropdownEntry>& entries() const { return m_entries; }
    // The index of the entry shown, -1 without entries.
    int shownIndex() const;
    // The value of the entry shown; empty without entries.
    QString shownValue() const;
    bool isInteractive() const;

    void openList();
    void closeList();
    bool isListOpen() const;
    CanvasPopupList* list() const { return m_list; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont textFont() const;
    QFont labelFont() const;
    int labelBand() const;
    int rowHeight() const;
    void updateFocusPolicy();
    void choose(int index);

    QString m_label;
    QList<DropdownEntry> m_entries;
    QString m_value;
    std::function<void(const QString&)> m_onChanged;
    QPointer<CanvasPopupList> m_list;
};

} // namespace ov
