#include "runner/qt/engine_host.h"

#include "app/app_entry.h"
#include "runner/core/desktop_window_channel.h"
#include "runner/core/elf_image_check.h"
#include "runner/qt/channel_variant.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ov::runner {
namespace {

QString missingFileLine(const QString& path, const QString& reason = {})
{
    QString line = u"起動に必要なファイルがありません: "_s + QDir::toNativeSeparators(path);
    if (!reason.isEmpty())
        line += u" ("_s + reason + u')';
    return line;
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

EngineHost::EngineHost(std::vector<std::string> arguments)
    : m_arguments(std::move(arguments)),
      m_window(std::make_unique<RunnerWindow>()),
      m_backend(m_window.get())
{
    m_argumentPointers.reserve(m_arguments.size());
    for (const std::string& argument : m_arguments)
        m_argumentPointers.push_back(argument.c_str());
    m_channel.setHandler([this](const QString& method, const QVariant& values) { return answer(method, values); });
}

EngineHost::~EngineHost()
{
    shutDown();
}

QString EngineHost::applicationLibraryPath()
{
    return QCoreApplication::applicationDirPath() + u"/data/app.so"_s;
}

std::optional<QString> EngineHost::start()
{
    const QString path = applicationLibraryPath();
    // Only a file that is really there is handed to the loader, so it never
    // goes looking elsewhere under another name.
    if (!QFileInfo(path).isFile())
        return missingFileLine(path);
    // A library cut short would be mapped past its end, and the first touch
    // there ends the process with a bus error and no word.
    if (const auto problem = elfFileProblem(path.toStdString()))
        return missingFileLine(path, QString::fromStdString(*problem));
    m_library.setFileName(path);
    m_library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!m_library.load())
        return missingFileLine(path, m_library.errorString());
    const auto entry = reinterpret_cast<decltype(&ov_app_main)>(m_library.resolve(kOvAppMainSymbol));
    if (!entry)
        return missingFileLine(path, u"エントリー "_s + QString::fromLatin1(kOvAppMainSymbol) + u" がありません"_s);

    OvAppHost host;
    host.window = m_window.get();
    host.channel = &m_channel;
    host.argumentCount = int(m_argumentPointers.size());
    host.arguments = m_argumentPointers.data();
    if (entry(&host) != 0)
        return missingFileLine(path);
    return std::nullopt;
}

void EngineHost::shutDown()
{
    m_channel.setHandler({});
    m_window.reset();
}

QVariant EngineHost::answer(const QString& method, const QVariant& arguments)
{
    // A value the channel cannot carry reads as no arguments at all, which
    // the only method that reads its arguments refuses.
    const ChannelValue converted = channelValueFromVariant(arguments).value_or(ChannelValue());
    const MethodResponse response = handleDesktopWindowCall(method.toStdString(), converted, m_backend);
    switch (response.kind) {
    case MethodResponse::Kind::success:
        return variantFromChannelValue(response.value);
    case MethodResponse::Kind::error:
        throw WindowChannelException(WindowChannelException::Kind::errorAnswer, fromUtf8(response.code),
                                     fromUtf8(response.message));
    case MethodResponse::Kind::notImplemented:
        break;
    }
    throw WindowChannelException(WindowChannelException::Kind::notImplemented, {}, {});
}

} // namespace ov::runner
