// Stand-ins for the application library, loaded by the real program in the
// program tests. OV_STUB_DRIVES_CHANNEL: prints its arguments, drives the
// window channel, prints each answer and closes the window.
// OV_STUB_REFUSES: the entry answers 1. OV_STUB_HAS_NO_ENTRY: no entry at all.

#include "app/app_entry.h"
#include "core/platform/window_channel.h"

#include <QWidget>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

#if defined(OV_STUB_DRIVES_CHANNEL)

namespace {

// Flushes after each line, because standard output into a pipe is block-buffered and a reader
// would otherwise see the lines late.
void print(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Puts an answer in one line. get() throws the channel's failure, so errors are told apart in the
// handler. List elements carry their type name, so 1280.0 reads "double 1280" and the integer "int
// 1280". A valid value that converts to no list gives an empty text.
QString describe(const ov::Result<QVariant>& answer)
{
    try {
        const QVariant value = answer.get();
        if (!value.isValid())
            return u"null"_s;
        QStringList parts;
        for (const QVariant& element : value.toList())
            parts.append(QString::fromLatin1(element.metaType().name()) + u' ' + element.toString());
        return parts.join(u", "_s);
    } catch (const ov::WindowChannelException& failure) {
        switch (failure.kind()) {
        case ov::WindowChannelException::Kind::errorAnswer:
            return u"error "_s + failure.code() + u" / "_s + failure.message();
        case ov::WindowChannelException::Kind::notImplemented:
            return u"not implemented"_s;
        case ov::WindowChannelException::Kind::missingHandler:
            return u"no handler"_s;
        }
    }
    return {};
}

struct Step {
    QString label;
    QString method;
    QVariant arguments;
};

// Runs the steps one after another, each once the previous answer is in.
void run(QWidget* window, ov::WindowChannel* channel, QList<Step> steps)
{
    // The recursion ends here, after the last answer, so the printed size is the one the earlier
    // steps left.
    if (steps.isEmpty()) {
        print(u"size "_s + QString::number(window->width()) + u'x' + QString::number(window->height()));
        window->close();
        return;
    }
    // Taken off before the lambda copies the list, so the continuation gets only the remaining
    // steps. Otherwise the first step would repeat forever.
    const Step step = steps.takeFirst();
    channel->invokeMethod(step.method, step.arguments)
        .then(window, [window, channel, steps, label = step.label](ov::Result<QVariant> answer) {
            print(label + u": "_s + describe(answer));
            run(window, channel, steps);
        });
}

} // namespace

extern "C" OV_APP_EXPORT int ov_app_main(const OvAppHost* host)
{
    print(u"arguments "_s + QString::number(host->argumentCount));
    for (int i = 0; i < host->argumentCount; ++i)
        print(u"argument ["_s + QString::fromUtf8(host->arguments[i]) + u']');
    host->window->show();
    // The first and third calls differ in element type, doubles against integers, and the last
    // names a method other than the two size calls.
    run(host->window, host->channel,
        {{u"set"_s, u"setClientAreaSize"_s, QVariantList{640.0, 480.0}},
         {u"get"_s, u"getClientAreaSize"_s, {}},
         {u"set ints"_s, u"setClientAreaSize"_s, QVariantList{1280, 720}},
         {u"maximize"_s, u"maximize"_s, {}}});
    return 0;
}

#elif defined(OV_STUB_REFUSES)

extern "C" OV_APP_EXPORT int ov_app_main(const OvAppHost*)
{
    std::fprintf(stdout, "refusing stub ran\n");
    return 1;
}

#elif defined(OV_STUB_HAS_NO_ENTRY)

// The library loads, but a lookup of ov_app_main finds nothing in it.
extern "C" OV_APP_EXPORT int ov_app_other_entry()
{
    return 0;
}

#endif
