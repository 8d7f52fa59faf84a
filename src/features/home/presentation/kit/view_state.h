#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>

class QWidget;

namespace ov {

// Where the player stands in a dialog's content: how far each list is
// scrolled, which tiles are open, which control has the focus and what was
// typed into editable fields. A live dialog that builds its content afresh
// after a client change carries it over, so that a busy room does not throw
// the player back to the top. Named widgets (their objectName, the stable
// key every control carries) are matched by name, unnamed scroll views by
// their order. A content whose key changes on purpose (another tab) is
// simply not matched and starts fresh.
class ViewState {
public:
    static ViewState of(const QWidget* root);
    // Applies the state to `root`'s matching widgets now and, for scrolling,
    // again as their ranges grow while the new widgets are laid out.
    void applyTo(QWidget* root) const;

    bool isEmpty() const;

private:
    struct TextState {
        QString text;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
    };
    QHash<QString, QPoint> m_namedScrolls;
    QList<QPoint> m_unnamedScrolls;
    QHash<QString, bool> m_expanded;
    QHash<QString, TextState> m_texts;
    QString m_focus;
};

// Carries `old`'s view state over to `replacement`.
void carryViewState(const QWidget* old, QWidget* replacement);

} // namespace ov
