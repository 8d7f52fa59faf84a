#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

namespace ov::test {

// Counts the events of one type that reach `watched` while it stands (a
// paint, a focus going out).
class EventCounter final : public QObject {
public:
    EventCounter(QObject* watched, QEvent::Type type) : m_watched(watched), m_type(type)
    {
        watched->installEventFilter(this);
    }
    ~EventCounter() override
    {
        if (m_watched)
            m_watched->removeEventFilter(this);
    }

    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

private:
    QPointer<QObject> m_watched;
    QEvent::Type m_type;
};

} // namespace ov::test
