#include "core/platform/window_channel.h"

using namespace Qt::StringLiterals;

namespace ov {

WindowChannelException::WindowChannelException(Kind kind, QString code, QString message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_code(std::move(code)), m_message(std::move(message))
{
}

InProcessWindowChannel::InProcessWindowChannel(QObject* parent) : WindowChannel(parent) {}

void InProcessWindowChannel::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

Pending<QVariant> InProcessWindowChannel::invokeMethod(const QString& method, const QVariant& arguments)
{
    if (!m_handler) {
        return Pending<QVariant>::failed(std::make_exception_ptr(WindowChannelException(
            WindowChannelException::Kind::missingHandler, u"channel-error"_s,
            u"No handler answers "_s + WindowChannel::kName)));
    }
    Promise<QVariant> promise;
    // The answer is worked out on a later turn of the loop, like a message
    // to the runner, so a caller never sees it inside its own call.
    QMetaObject::invokeMethod(
        this,
        [handler = m_handler, promise, method, arguments] {
            promise.settle(Result<QVariant>::capture([&] { return handler(method, arguments); }));
        },
        Qt::QueuedConnection);
    return promise.pending();
}

} // namespace ov
