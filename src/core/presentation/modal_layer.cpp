#include "core/presentation/modal_layer.h"

#include "core/presentation/focus_visibility.h"
#include "core/presentation/modal_entry.h"
#include "core/presentation/tab_order.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace ov {

ModalLayer::ModalLayer(QWidget* canvas, Clock& clock) : QObject(canvas), m_clock(clock), m_canvas(canvas)
{
    setObjectName(u"modal-layer"_s);
    qApp->installEventFilter(this);
}

ModalLayer* ModalLayer::of(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    return widget->window()->findChild<ModalLayer*>(QString(), Qt::FindDirectChildrenOnly);
}

void ModalLayer::open(QWidget* content, ClosedCallback onClosed, const QWidget* opener)
{
    // A dialog the game offers by itself never takes the keyboard from a
    // field the player is typing in: a Space or Enter meant for it would
    // press the dialog's first button. The canvas's own focus decides, not
    // whether the window is active now: the keys go there once it is.
    QWidget* focused = m_canvas->focusWidget();
    const bool typing = focused && isTypingField(focused) && focused->isVisible() && focused->isEnabled()
                        && !content->isAncestorOf(focused);
    // The last press took the keyboard from where it was (a press on no
    // field rests it), and it has rested since: that is where it goes back
    // to, whether the press opened the dialog or a fetch it started did.
    // A press that opens it from a list, which a click gives the keyboard
    // to, took it from the field the player was typing in just the same.
    QWidget* before = focused;
    const std::optional<Press>& press = m_held ? m_held : m_released;
    const bool tookFromField = m_inputTurn == InputTurn::pointer && press && isTypingField(press->focus)
                               && !isTypingField(focused);
    if ((isResting(focused) || tookFromField) && press && press->focus)
        before = press->focus;
    // A control pressed beneath does not act when the player lets go: its
    // dialog came over it while the press was held.
    if (m_held && m_held->target && !content->isAncestorOf(m_held->target))
        m_voided = m_held->target;
    auto focus = ModalEntry::OpeningFocus::firstField;
    if (m_inputTurn == InputTurn::none && typing)
        focus = ModalEntry::OpeningFocus::none;
    else if (m_inputTurn == InputTurn::keyboard && isNavigatingByKeyboard())
        focus = ModalEntry::OpeningFocus::firstControl;
    new ModalEntry(m_canvas, content, std::move(onClosed), ownerFor(opener), focus, before);
}

const QObject* ModalLayer::ownerFor(const QWidget* opener)
{
    for (const QWidget* w = opener; w; w = w->parentWidget()) {
        if (const auto* entry = dynamic_cast<const ModalEntry*>(w))
            return entry->owner();
    }
    return opener;
}

QList<ModalEntry*> ModalLayer::openEntries() const
{
    QList<ModalEntry*> entries;
    for (QObject* child : m_canvas->children()) {
        auto* entry = dynamic_cast<ModalEntry*>(child);
        if (entry && !entry->isFinished())
            entries.append(entry);
    }
    return entries;
}

void ModalLayer::closeOwnedBy(const QObject* owner)
{
    if (!owner)
        return;
    const QList<ModalEntry*> entries = openEntries();
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        if ((*entry)->owner() == owner)
            (*entry)->finish({});
    }
}

QList<QWidget*> ModalLayer::openOwnedBy(const QObject* owner) const
{
    QList<QWidget*> contents;
    for (ModalEntry* entry : openEntries()) {
        if (owner && entry->owner() == owner && entry->content())
            contents.append(entry->content());
    }
    return contents;
}

void ModalLayer::insertAbove(QWidget* entry)
{
    entry->setParent(m_canvas);
    entry->raise();
    entry->show();
}

bool ModalLayer::close(const QWidget* widget, const QVariant& result)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* entry = dynamic_cast<ModalEntry*>(const_cast<QWidget*>(w))) {
            if (entry->isFinished())
                return false;
            entry->finish(result);
            return true;
        }
    }
    return false;
}

bool ModalLayer::isOpen(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* entry = dynamic_cast<const ModalEntry*>(w))
            return !entry->isFinished();
    }
    return false;
}

int ModalLayer::openCount() const
{
    return int(openEntries().size());
}

QWidget* ModalLayer::topContent() const
{
    ModalEntry* entry = topEntry();
    return entry ? entry->content() : nullptr;
}

ModalEntry* ModalLayer::topEntry() const
{
    // children() follows the stacking order, bottom first.
    const QObjectList& children = m_canvas->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* entry = dynamic_cast<ModalEntry*>(*it);
        if (entry && !entry->isFinished())
            return entry;
    }
    return nullptr;
}

bool ModalLayer::isBeneathTopEntry(const QWidget* widget) const
{
    ModalEntry* entry = topEntry();
    if (!entry || !isWithin(widget, m_canvas))
        return false;
    return !isWithin(widget, entry) && !isStackedAbove(widget, entry);
}

bool ModalLayer::isStackedAbove(const QWidget* widget, const QWidget* entry) const
{
    const QObjectList& children = m_canvas->children();
    for (qsizetype i = children.indexOf(entry) + 1; i < children.size(); ++i) {
        const auto* above = qobject_cast<const QWidget*>(children.at(i));
        if (above && isWithin(widget, above))
            return true;
    }
    return false;
}

void ModalLayer::keepFocusInside()
{
    m_refocusQueued = false;
    ModalEntry* entry = topEntry();
    QWidget* focused = m_canvas->focusWidget();
    if (!entry || !focused || entry->holdsFocus(focused))
        return;
    // Entries stacked above the top dialog (a toast) may keep the focus,
    // and so may the field the dialog left the keyboard to.
    if (isStackedAbove(focused, entry) || focused == entry->leftKeysTo())
        return;
    entry->takeFocus(isNavigatingByKeyboard());
}

void ModalLayer::handFocusOn(const ModalEntry& closing)
{
    QWidget* before = closing.focusBefore();
    const QList<ModalEntry*> open = openEntries();
    for (ModalEntry* entry : open)
        entry->outliveDialogBeneath(closing, before);
    // The keyboard is elsewhere (in a field the dialog left it to): it stays.
    QWidget* focused = m_canvas->focusWidget();
    if (!isResting(focused) && !closing.holdsFocus(focused))
        return;
    ModalEntry* top = topEntry();
    const bool beforeShown = before && (!top || top->holdsFocus(before) || isStackedAbove(before, top));
    if (beforeShown && canRestore(before)) {
        before->setFocus(Qt::OtherFocusReason);
    } else if (top && canRestore(top->leftKeysTo())) {
        top->leftKeysTo()->setFocus(Qt::OtherFocusReason);
    } else if (top) {
        // A dialog left open over where the keyboard was takes it, as it
        // would opening now.
        top->takeFocus(isNavigatingByKeyboard());
    } else {
        // Never nowhere: on the canvas, Tab still goes on through the page.
        m_canvas->setFocus(Qt::OtherFocusReason);
    }
}

bool ModalLayer::isResting(const QWidget* focused) const
{
    return !focused || focused == m_canvas || dynamic_cast<const ModalEntry*>(focused);
}

bool ModalLayer::canRestore(const QWidget* widget) const
{
    if (!widget || !isWithin(widget, m_canvas) || !widget->isVisibleTo(m_canvas) || !widget->isEnabled())
        return false;
    if (const auto* entry = dynamic_cast<const ModalEntry*>(widget))
        return !entry->isFinished();
    return widget == m_canvas || widget->focusPolicy() != Qt::NoFocus;
}

void ModalLayer::restOnPage(const QWidget* leaving)
{
    m_pageAwaitedKey = leaving->objectName();
    m_focusAwaited = m_focusAwaited || !m_pageAwaitedKey.isEmpty();
    m_canvas->setFocus(Qt::OtherFocusReason);
}

void ModalLayer::offerPageFocusBack(QWidget* control)
{
    if (m_pageAwaitedKey.isEmpty() || control->objectName() != m_pageAwaitedKey)
        return;
    // The keyboard went elsewhere meanwhile (a dialog has it): it is not
    // taken from there.
    if (m_canvas->focusWidget() != m_canvas || !isTabStop(control) || !control->isVisibleTo(m_canvas))
        return;
    m_pageAwaitedKey.clear();
    control->setFocus(Qt::OtherFocusReason);
}

void ModalLayer::releaseFocus(QWidget* focused, Qt::FocusReason reason)
{
    if (!focused)
        return;
    QWidget* rest = focused->window();
    for (QWidget* w = focused; w; w = w->parentWidget()) {
        if (auto* entry = dynamic_cast<ModalEntry*>(w); entry && !entry->isFinished()) {
            rest = entry;
            break;
        }
    }
    if (rest != focused)
        rest->setFocus(reason);
}

} // namespace ov
