#include "runner/qt/window_system_guard.h"

#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <utility>

#ifdef Q_OS_WIN
#include "runner/win32/startup_failure.h"
#endif

using namespace Qt::StringLiterals;

namespace ov::runner {
namespace {

struct HeldMessage {
    QtMsgType type;
    QString category;
    QString file;
    QString function;
    int line = 0;
    QString text;
};

// The handler is a plain function: its state lives here, for the one guard
// of the process.
QtMessageHandler g_previous = nullptr;
QList<HeldMessage>* g_held = nullptr;

// The one line for a failed connection: the first complaint of Qt's
// platform layer, else the fatal message itself.
QString failureLine(const QString& platformComplaint, const QString& fatalMessage)
{
    QString cause = platformComplaint.simplified();
    if (cause.isEmpty())
        cause = fatalMessage.simplified();
    return u"画面に接続できないため起動できません: "_s + cause;
}

void holdOrFail(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        if (g_held) {
            g_held->append({type, QString::fromUtf8(context.category), QString::fromUtf8(context.file),
                            QString::fromUtf8(context.function), context.line, message});
        }
        return;
    }
    QString complaint;
    if (g_held) {
        for (const HeldMessage& held : std::as_const(*g_held)) {
            if (held.category.startsWith(u"qt.qpa"_s) && held.type != QtDebugMsg && held.type != QtInfoMsg) {
                complaint = held.text;
                break;
            }
        }
    }
    const QString line = failureLine(complaint, message);
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
#ifdef Q_OS_WIN
    win32::showStartupFailure(line.toStdWString());
#endif
    // Inside the application object's constructor nothing may be torn down
    // in order: leave at once.
    std::_Exit(1);
}

} // namespace

WindowSystemGuard::WindowSystemGuard()
{
    g_held = new QList<HeldMessage>;
    g_previous = qInstallMessageHandler(holdOrFail);
}

WindowSystemGuard::~WindowSystemGuard()
{
    qInstallMessageHandler(g_previous);
    QList<HeldMessage>* held = std::exchange(g_held, nullptr);
    for (const HeldMessage& message : std::as_const(*held)) {
        const QByteArray category = message.category.toUtf8();
        const QByteArray file = message.file.toUtf8();
        const QByteArray function = message.function.toUtf8();
        const QMessageLogContext context(file.isEmpty() ? nullptr : file.constData(), message.line,
                                         function.isEmpty() ? nullptr : function.constData(),
                                         category.isEmpty() ? nullptr : category.constData());
        qt_message_output(message.type, context, message.text);
    }
    delete held;
}

} // namespace ov::runner
