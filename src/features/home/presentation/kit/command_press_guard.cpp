#include "features/home/presentation/kit/command_press_guard.h"

#include "core/presentation/modal_layer.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/kit/kit_button.h"

#include <QApplication>

namespace ov {

CommandPressGuard::CommandPressGuard(const GameClient& client, Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock)
{
    connect(&client, &GameClient::changed, this, &CommandPressGuard::onClientChanged);
}

CommandPressGuard::~CommandPressGuard() = default;

QString CommandPressGuard::keyOf(const QWidget* control)
{
    // An unnamed control is its own key.
    return control->objectName().isEmpty()
               ? QStringLiteral("#%1").arg(quintptr(control), 0, 16)
               : control->objectName();
}

void CommandPressGuard::bind(KitButton* control, std::function<void()> command)
{
    if (!command) {
        control->setOnPressed({});
        return;
    }
    control->setOnPressed(guarded(control, std::move(command)));
}

std::function<void()> CommandPressGuard::guarded(QWidget* control, std::function<void()> command)
{
    // Built while its command is still out: held like the control it
    // replaces.
    if (const auto found = m_holds.constFind(keyOf(control)); found != m_holds.cend())
        hold(**found, control);
    return [guard = QPointer(this), target = QPointer(control), command = std::move(command)] {
        // A live refresh may keep the button on screen and hand it this
        // action, dropping the button it was built for: the button pressed
        // is the one to hold then.
        QWidget* pressed = target ? target.data() : KitButton::running();
        if (guard && pressed)
            guard->press(pressed, command);
        else if (!guard && command)
            command();
    };
}

bool CommandPressGuard::isHeld(const QWidget* control) const
{
    return control && m_holds.contains(keyOf(control));
}

void CommandPressGuard::press(QWidget* control, const std::function<void()>& command)
{
    const QString key = keyOf(control);
    if (m_holds.contains(key))
        return;
    auto held = std::make_shared<Hold>();
    m_holds.insert(key, held);
    hold(*held, control);
    const auto interval = std::chrono::milliseconds(QApplication::doubleClickInterval());
    held->interval = m_clock.callOnce(interval, [this, key] { intervalPassed(key); });
    held->limit = m_clock.callOnce(kLongestHold, [this, key] { release(key); });
    // The command may change the client at once (and so end nothing yet:
    // the interval still holds the control).
    if (command)
        command();
}

void CommandPressGuard::hold(Hold& hold, QWidget* control)
{
    hold.controls.append({QPointer(control), control->isEnabled()});
    control->setEnabled(false);
    ModalLayer::setPressHeld(control, true);
}

void CommandPressGuard::onClientChanged()
{
    QStringList done;
    for (const auto& [key, hold] : m_holds.asKeyValueRange()) {
        hold->changedSince = true;
        if (hold->intervalOver)
            done.append(key);
    }
    for (const QString& key : done)
        release(key);
}

void CommandPressGuard::intervalPassed(const QString& key)
{
    const auto found = m_holds.constFind(key);
    if (found == m_holds.cend())
        return;
    (*found)->intervalOver = true;
    if ((*found)->changedSince)
        release(key);
}

void CommandPressGuard::release(const QString& key)
{
    const std::shared_ptr<Hold> hold = m_holds.take(key);
    if (!hold)
        return;
    for (const auto& [control, wasEnabled] : hold->controls) {
        if (control) {
            ModalLayer::setPressHeld(control, false);
            control->setEnabled(wasEnabled);
        }
    }
}

} // namespace ov
