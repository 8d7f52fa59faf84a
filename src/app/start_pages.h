#pragma once

#include "core/platform/clock.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace ov {

class UrlLauncher;

struct ClientUpdateRequiredPageFields {
    QString currentVersion;
    QString minimumVersion;
    // Only an https page is offered.
    std::optional<QUrl> updateUri;
    // No browser took the update page: the toast's text.
    std::function<void(const QString& message)> onUpdatePageNotOpened;
};

// Shown when the server stopped accepting this client during a run: the
// heading, both versions and, with an https update page, a button that opens
// it in the browser. It stays until a later check accepts the client.
class ClientUpdateRequiredPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 960;

    ClientUpdateRequiredPage(Clock& clock, UrlLauncher& launcher, ClientUpdateRequiredPageFields fields,
                             QWidget* parent = nullptr);

    void setFields(ClientUpdateRequiredPageFields fields);
    const ClientUpdateRequiredPageFields& fields() const { return m_fields; }

    // The explanation with both versions.
    static QString versionText(const QString& current, const QString& minimum);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildColumn();

    Clock& m_clock;
    UrlLauncher& m_launcher;
    ClientUpdateRequiredPageFields m_fields;
    QWidget* m_column = nullptr;
};

// While the account is being logged in or registered: a spinner and one line.
class LoadingPage final : public QWidget {
    Q_OBJECT

public:
    explicit LoadingPage(Clock& clock, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ov
