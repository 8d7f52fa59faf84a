/*
 * Carries what a user has done to a widget tree over to a tree that replaces it: scroll positions,
 * opened tiles, typed text and focus. ViewState::of reads the old tree into plain values, and
 * applyTo looks up the matching widgets in the new one, by object name or, for unnamed scroll
 * areas, by order. Scroll positions go through a ScrollKeeper on each bar that needs one, which
 * waits for the bar's range to grow. Names therefore have to stay the same between the two trees.
 */
#include "features/home/presentation/kit/view_state.h"

#include "features/home/presentation/kit/collapsible_tile.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>

namespace ov {

namespace {

// Brings a scroll bar to a value its range may not reach yet: the new
// content is laid out after this turn of the loop, and its range grows as
// it is. It stops when the value is reached or the player scrolls.
class ScrollKeeper final : public QObject {
public:
    // The bar is the parent, so a keeper never outlives the bar it points to.
    ScrollKeeper(QScrollBar* bar, int wanted) : QObject(bar), m_bar(bar), m_wanted(wanted)
    {
        setObjectName(QStringLiteral("view-state-scroll-keeper"));
        connect(bar, &QScrollBar::rangeChanged, this, [this] { apply(); });
        // Emitted for a user's scrolling but not for setValue, so apply does not end its own
        // keeper.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { deleteLater(); });
        connect(bar, &QAbstractSlider::sliderPressed, this, [this] { deleteLater(); });
        apply();
    }

private:
    void apply()
    {
        // With 500 wanted and a maximum of 200, the bar goes to 200 and the keeper stays; once a
        // range change lifts the maximum to 500 or more, it sets 500 and goes.
        m_bar->setValue(std::min(m_wanted, m_bar->maximum()));
        if (m_bar->value() == m_wanted)
            deleteLater();
    }

    QScrollBar* m_bar;
    int m_wanted;
};

void keepScrolled(QScrollBar* bar, int wanted)
{
    // A later refresh replaces what an earlier one still waits for.
    for (QObject* child : bar->children()) {
        if (child->objectName() == QStringLiteral("view-state-scroll-keeper"))
            delete child;
    }
    // A bar already at 0 that should be at 0 needs no keeper.
    if (wanted > 0 || bar->value() != 0)
        new ScrollKeeper(bar, wanted);
}

QPoint positionOf(const QAbstractScrollArea* area)
{
    return {area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()};
}

void scrollTo(QAbstractScrollArea* area, QPoint position)
{
    keepScrolled(area->horizontalScrollBar(), position.x());
    keepScrolled(area->verticalScrollBar(), position.y());
}

template <typename T>
QList<T*> withRoot(QWidget* root)
{
    QList<T*> found;
    // findChildren leaves out the root itself, which may be the very widget looked for.
    if (auto* self = qobject_cast<T*>(root))
        found.append(self);
    found.append(root->findChildren<T*>());
    return found;
}

template <typename T>
T* named(QWidget* root, const QString& name)
{
    for (T* widget : withRoot<T>(root)) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

} // namespace

ViewState ViewState::of(const QWidget* root)
{
    ViewState state;
    if (!root)
        return state;
    // Only needed because withRoot takes a mutable pointer; nothing in the old tree is changed.
    auto* mutableRoot = const_cast<QWidget*>(root);
    for (const QAbstractScrollArea* area : withRoot<QAbstractScrollArea>(mutableRoot)) {
        // A text edit keeps its own place with its text.
        if (qobject_cast<const QPlainTextEdit*>(area))
            continue;
        // Unnamed areas are told apart only by the order in which withRoot finds them, so applyTo
        // must walk and skip in the same way.
        if (area->objectName().isEmpty())
            state.m_unnamedScrolls.append(positionOf(area));
        else
            state.m_namedScrolls.insert(area->objectName(), positionOf(area));
    }
    for (const CollapsibleTile* tile : withRoot<CollapsibleTile>(mutableRoot)) {
        if (!tile->objectName().isEmpty())
            state.m_expanded.insert(tile->objectName(), tile->isExpanded());
    }
    for (const QLineEdit* edit : withRoot<QLineEdit>(mutableRoot)) {
        // Read-only fields are skipped here and in applyTo, so the replacement keeps showing its
        // own text.
        if (edit->objectName().isEmpty() || edit->isReadOnly())
            continue;
        state.m_texts.insert(edit->objectName(), {edit->text(), edit->cursorPosition(), edit->selectionStart(),
                                                  int(edit->selectedText().size())});
    }
    for (const QPlainTextEdit* edit : withRoot<QPlainTextEdit>(mutableRoot)) {
        if (edit->objectName().isEmpty() || edit->isReadOnly())
            continue;
        // A start of -1 marks that no selection is kept, only the cursor.
        state.m_texts.insert(edit->objectName(), {edit->toPlainText(), edit->textCursor().position(), -1, 0});
    }
    // The window's focus widget: in the canvas the application only sees
    // the view that embeds it.
    const QWidget* focus = root->window()->focusWidget();
    // Focus elsewhere in the window is not this tree's to restore. A focus widget without a name
    // leaves m_focus empty, and applyTo then sets no focus.
    if (focus && (focus == root || root->isAncestorOf(focus)))
        state.m_focus = focus->objectName();
    return state;
}

bool ViewState::isEmpty() const
{
    return m_namedScrolls.isEmpty() && m_unnamedScrolls.isEmpty() && m_expanded.isEmpty() && m_texts.isEmpty()
           && m_focus.isEmpty();
}

void ViewState::applyTo(QWidget* root) const
{
    if (!root)
        return;
    // Tiles come before scrolling, since opening one can change how far the content reaches.
    for (const auto& [name, expanded] : m_expanded.asKeyValueRange()) {
        if (auto* tile = named<CollapsibleTile>(root, name); tile && tile->isExpanded() != expanded)
            tile->setExpanded(expanded);
    }
    for (const auto& [name, text] : m_texts.asKeyValueRange()) {
        if (auto* edit = named<QLineEdit>(root, name); edit && !edit->isReadOnly()) {
            edit->setText(text.text);
            // setText has dropped any selection and moved the cursor to the end, so both are set
            // afterwards. setSelection places the cursor too: start 2 and length 3 leave it at 5.
            if (text.selectionStart >= 0 && text.selectionLength > 0)
                edit->setSelection(text.selectionStart, text.selectionLength);
            else
                edit->setCursorPosition(text.cursor);
        } else if (auto* plain = named<QPlainTextEdit>(root, name); plain && !plain->isReadOnly()) {
            plain->setPlainText(text.text);
            QTextCursor cursor = plain->textCursor();
            // A position past the end of the text would be refused, so it is held to the text's
            // length.
            cursor.setPosition(std::min(text.cursor, int(text.text.size())));
            plain->setTextCursor(cursor);
        }
    }
    qsizetype unnamed = 0;
    for (QAbstractScrollArea* area : withRoot<QAbstractScrollArea>(root)) {
        if (qobject_cast<QPlainTextEdit*>(area))
            continue;
        if (area->objectName().isEmpty()) {
            if (unnamed < m_unnamedScrolls.size())
                scrollTo(area, m_unnamedScrolls.at(unnamed));
            // Counts areas beyond the saved ones as well; those keep the position they have.
            ++unnamed;
        } else if (const auto position = m_namedScrolls.constFind(area->objectName());
                   position != m_namedScrolls.cend()) {
            scrollTo(area, *position);
        }
    }
    if (!m_focus.isEmpty()) {
        // The control shown under that name: a kept control's twin, let go
        // but not yet deleted, may still carry it, hidden.
        for (QWidget* focus : withRoot<QWidget>(root)) {
            // isVisibleTo asks whether the widget would show along with the root, so this also
            // works before the root is on screen.
            if (focus->objectName() == m_focus && focus->isVisibleTo(root)) {
                if (focus->isEnabled())
                    focus->setFocus(Qt::OtherFocusReason);
                // The first shown match ends the search even when it is disabled and gets no
                // focus.
                break;
            }
        }
    }
}

void carryViewState(const QWidget* old, QWidget* replacement)
{
    // Either pointer may be null: a null old tree gives an empty state, and a null replacement is
    // left alone.
    ViewState::of(old).applyTo(replacement);
}

} // namespace ov
