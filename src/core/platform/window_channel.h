#pragma once

#include "core/async/pending.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <stdexcept>

namespace ov {

// A failure answer of the window channel: the runner's error code and
// message, an unknown method, or no runner answering at all.
class WindowChannelException : public std::runtime_error {
public:
    enum class Kind { errorAnswer, notImplemented, missingHandler };

    WindowChannelException(Kind kind, QString code, QString message);

    Kind kind() const { return m_kind; }
    QString code() const { return m_code; }
    QString message() const { return m_message; }

private:
    Kind m_kind;
    QString m_code;
    QString m_message;
};

// The method channel between the application and the native runner that
// owns the window. Values are plain data (null, bool, numbers, text, lists,
// maps) and cross by copy. A call settles with the answer's value (null for
// no value) or fails with WindowChannelException. The channel is the natural
// context for whoever waits on an answer: no answer outlives it.
class WindowChannel : public QObject {
    Q_OBJECT

public:
    static inline const QString kName = QStringLiteral("com.tolvane.ostrellvelmora/desktop_window");

    using QObject::QObject;
    virtual Pending<QVariant> invokeMethod(const QString& method, const QVariant& arguments = {}) = 0;
};

// The channel inside one process: the runner installs a handler, and every
// answer reaches the caller later on the UI loop, never inside the call.
class InProcessWindowChannel final : public WindowChannel {
    Q_OBJECT

public:
    // Answers one call: a value, or a WindowChannelException thrown.
    using Handler = std::function<QVariant(const QString& method, const QVariant& arguments)>;

    explicit InProcessWindowChannel(QObject* parent = nullptr);

    void setHandler(Handler handler);
    Pending<QVariant> invokeMethod(const QString& method, const QVariant& arguments = {}) override;

private:
    Handler m_handler;
};

} // namespace ov
