#pragma once

#include "core/platform/clock.h"
#include "core/presentation/app_theme.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;

namespace ov {

class UrlLauncher;

// The "アップデートページを開く" button of the blocking and update-required
// screens. When no browser takes the page, the player is told (`onNotOpened`
// with the toast's text) and the address appears under the button as text
// that can be selected and copied, so the update is still within reach.
// Its parts are named `key` + "-button" and `key` + "-address".
class UpdatePageButton final : public QWidget {
public:
    static inline const QString kNotOpenedText =
        QStringLiteral("ブラウザでページを開けませんでした。下のアドレスをお使いください");

    UpdatePageButton(Clock& clock, UrlLauncher& launcher, QUrl page, const ButtonStyle& style, const QString& key,
                     std::function<void(const QString& message)> onNotOpened, QWidget* parent = nullptr);

    // The address shown once the page could not be opened; hidden before.
    QLabel* address() const { return m_address; }

private:
    void open();

    UrlLauncher& m_launcher;
    QUrl m_page;
    std::function<void(const QString&)> m_onNotOpened;
    QLabel* m_address;
};

} // namespace ov
