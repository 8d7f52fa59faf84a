#pragma once

#include "core/platform/clock.h"
#include "core/time/instant.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace ov {

class GameClient;
class KitButton;

// Makes one-shot command buttons (buy, sell, deposit, accept, ...) send
// once. A press runs the command and holds the control (disabled) until the
// client has changed since the press and the double-click interval has
// passed, or for at most 2 s, all on the kit's clock: a double press sends
// one command, and a command the client refused (nothing changes) never
// leaves the button dead. Holds are kept by the control's key, so a control
// built again by a live refresh while its command is out is held too.
class CommandPressGuard final : public QObject {
public:
    static constexpr std::chrono::milliseconds kLongestHold{2000};

    CommandPressGuard(const GameClient& client, Clock& clock, QObject* parent = nullptr);
    ~CommandPressGuard() override;

    // `command` as the action of `control`, guarded. An empty command leaves
    // the control without an action (disabled), as the kit's buttons are.
    void bind(KitButton* control, std::function<void()> command);
    // The guarded action for another kind of control; the control is held
    // through setEnabled.
    std::function<void()> guarded(QWidget* control, std::function<void()> command);

    bool isHeld(const QWidget* control) const;
    bool isHeld(const QString& key) const { return m_holds.contains(key); }

private:
    struct Hold {
        bool changedSince = false;
        bool intervalOver = false;
        std::unique_ptr<ScheduledCall> limit;
        std::unique_ptr<ScheduledCall> interval;
        // The controls held and whether each was enabled before.
        QList<std::pair<QPointer<QWidget>, bool>> controls;
    };

    static QString keyOf(const QWidget* control);
    void press(QWidget* control, const std::function<void()>& command);
    void hold(Hold& hold, QWidget* control);
    void onClientChanged();
    void intervalPassed(const QString& key);
    void release(const QString& key);

    Clock& m_clock;
    QHash<QString, std::shared_ptr<Hold>> m_holds;
};

} // namespace ov
