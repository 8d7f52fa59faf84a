// The application library of the program's closing test: the client as it
// ships (appMain on the runner's window, with its window manager, its channel,
// its audio and its preference file in the per-user folder), pointed at the
// test's servers. OV_TEST_API_BASE names the server; only the authority in
// the PEM file OV_TEST_CA_FILE is trusted; the credential store is in memory.
//
// A driver plays what a player does: it logs in, enters the game, opens
// dialogs (the last one stays open), moves the window to (140, 120) and
// closes it as the window system does. It reports each step on standard output, one line each
// ("home", "dialogs", "closing"), and "request METHOD PATH" for every HTTP
// request the client makes, when it makes it.

#include "driven_app.h"

#include "core/presentation/modal_layer.h"
#include "support/direct_input.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using ov::test::reportLine;

// Tells every request as it leaves, so the test sees any that follows the close.
class ReportingHttpClient final : public ov::HttpClient {
public:
    explicit ReportingHttpClient(std::unique_ptr<ov::HttpClient> inner) : m_inner(std::move(inner)) {}

    ov::Pending<ov::HttpResponse> send(ov::HttpRequest request) override
    {
        tell(request);
        return m_inner->send(std::move(request));
    }
    std::unique_ptr<ov::HttpTransfer> stream(ov::HttpRequest request, ov::HttpStreamHandlers handlers) override
    {
        tell(request);
        return m_inner->stream(std::move(request), std::move(handlers));
    }
    void close() override { m_inner->close(); }

private:
    static void tell(const ov::HttpRequest& request)
    {
        reportLine(u"request "_s + QString::fromLatin1(request.method) + u' ' + request.url.path());
    }

    std::unique_ptr<ov::HttpClient> m_inner;
};

QSslConfiguration trustingTheTestAuthority()
{
    QFile file(qEnvironmentVariable("OV_TEST_CA_FILE"));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (file.open(QIODevice::ReadOnly))
        configuration.setCaCertificates(QSslCertificate::fromData(file.readAll()));
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return configuration;
}

ov::AppEnvironment testEnvironment(QWidget* window, ov::WindowChannel* channel)
{
    return ov::test::drivenEnvironment(window, channel, trustingTheTestAuthority(),
                                       QUrl(qEnvironmentVariable("OV_TEST_API_BASE")),
                                       [](std::unique_ptr<ov::HttpClient> inner) -> std::unique_ptr<ov::HttpClient> {
                                           return std::make_unique<ReportingHttpClient>(std::move(inner));
                                       });
}

// Steps through the game on a 20 ms poll, each step once its screen stands.
class Driver final : public QObject {
public:
    Driver(ov::AppRun* run, QWidget* window) : QObject(window), m_entry(run), m_window(window)
    {
        connect(&m_poll, &QTimer::timeout, this, &Driver::step);
        m_poll.start(20);
    }

private:
    ov::HomePage* homePage() const { return m_entry.homePage(); }

    // Presses an action of the home screen and waits for its dialog.
    bool openFromHome(const QString& key)
    {
        ov::HomePage* page = homePage();
        auto* button = page ? page->findChild<QWidget*>(key) : nullptr;
        if (!button)
            return false;
        ov::test::sendClick(button);
        return true;
    }

    void step()
    {
        ov::ModalLayer* layer = homePage() ? ov::ModalLayer::of(homePage()) : nullptr;
        switch (m_step) {
        case 0:
            if (m_entry.advance(reportLine) && layer) {
                reportLine(u"home"_s);
                m_step = 3;
            }
            break;
        case 3:
        case 5:
        case 7: {
            // 状態, then スキル, then 設定, which stays open.
            static const QStringList keys{u"status-menu-button"_s, u"skills-menu-button"_s,
                                          u"settings-menu-button"_s};
            if (layer && layer->openCount() == 0 && openFromHome(keys.at((m_step - 3) / 2)))
                ++m_step;
            break;
        }
        case 4:
        case 6:
            if (layer && layer->openCount() == 1) {
                ov::ModalLayer::close(layer->topContent());
                ++m_step;
            }
            break;
        case 8:
            if (layer && layer->openCount() == 1) {
                reportLine(u"dialogs"_s);
                // Where the test expects the window to be saved.
                m_window->setGeometry(QRect(QPoint(140, 120), m_window->size()));
                m_settledAt.start();
                ++m_step;
            }
            break;
        case 9:
            // What the dialogs asked the server has come back.
            if (m_settledAt.elapsed() >= 500) {
                ++m_step;
                m_poll.stop();
                reportLine(u"closing"_s);
                // The window system's close: the same event a click on the
                // title bar's close button sends.
                if (QWindow* native = m_window ? m_window->windowHandle() : nullptr)
                    native->close();
            }
            break;
        default:
            break;
        }
    }

    ov::test::GameEntry m_entry;
    QPointer<QWidget> m_window;
    QTimer m_poll;
    QElapsedTimer m_settledAt;
    int m_step = 0;
};

} // namespace

extern "C" OV_APP_EXPORT int ov_app_main(const OvAppHost* host)
{
    return ov::test::runDrivenApp<Driver>(host, testEnvironment);
}
