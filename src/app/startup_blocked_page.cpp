#include "app/startup_blocked_page.h"

#include "app/plain_label.h"
#include "core/platform/url_launcher.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/theme_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kGap = 24;

QLabel* centredText(const QString& text, const TextStyle& style, const QString& key, QWidget* parent)
{
    return plainLabel(text, style, key, parent, true, Qt::AlignHCenter | Qt::AlignTop);
}

} // namespace

StartupBlockedPage::StartupBlockedPage(StartupBlockedApp app, UrlLauncher& launcher, Clock& clock, QWidget* parent)
    : QWidget(parent), m_app(std::move(app))
{
    setObjectName(u"startup-blocked"_s);
    setWindowTitle(u"OSTRELL VELMORA"_s);
    const AppTheme& theme = AppTheme::standard();

    auto* column = new QWidget(this);
    column->setMaximumWidth(kMaxColumnWidth);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(
        centredText(m_app.title, theme.textStyle(TextRole::headlineSmall), u"startup-blocked-title"_s, column));
    columnLayout->addSpacing(kGap);
    columnLayout->addWidget(
        centredText(m_app.message, theme.textStyle(TextRole::bodyMedium), u"startup-blocked-message"_s, column));
    if (m_app.updateUri) {
        columnLayout->addSpacing(kGap);
        auto* button = new ThemeButton(clock, u"アップデートページを開く"_s, theme.filledButton, column);
        button->setObjectName(u"startup-blocked-update-button"_s);
        const QUrl page = *m_app.updateUri;
        connect(button, &QAbstractButton::clicked, this, [&launcher, page] { launcher.openExternal(page); });
        columnLayout->addWidget(button, 0, Qt::AlignHCenter);
    }

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(column, 100);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
}

void StartupBlockedPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::standard().pageBackground);
}

} // namespace ov
