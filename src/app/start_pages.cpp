/*
 * Builds two pages shown around the connection to the server: one asks for a client update, the
 * other shows that a connection is being made. The update page keeps its heading, message and
 * button in one column widget, which is thrown away and built anew when a version or the address
 * changes, while the layouts around it stay. Its button reports a failed opening through the
 * callback in the page's current fields.
 */
#include "app/start_pages.h"

#include "app/plain_label.h"
#include "app/shrink_to_fit_text.h"
#include "app/update_page_button.h"
#include "core/platform/url_launcher.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/progress_ring.h"
#include "core/text/unicode_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kGap = 12;

QLabel* wrappedCentred(const QString& text, const TextStyle& style, const QString& key, QWidget* parent)
{
    return plainLabel(text, style, key, parent, true, Qt::AlignHCenter);
}

} // namespace

ClientUpdateRequiredPage::ClientUpdateRequiredPage(Clock& clock, UrlLauncher& launcher,
                                                   ClientUpdateRequiredPageFields fields, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_launcher(launcher), m_fields(std::move(fields))
{
    setObjectName(u"client-update-required-page"_s);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    // The column must exist before the row can take it, since this call is what sets m_column.
    rebuildColumn();
    // The stretch of 100 against 1 on either side gives the column nearly the whole row until it
    // reaches kMaxWidth. A page 1,200 wide has 1,152 inside its margins: the column takes 960 and
    // each side gets 96.
    row->addWidget(m_column, 100);
    row->addStretch(1);
}

QString ClientUpdateRequiredPage::versionText(const QString& current, const QString& minimum)
{
    return u"現在のバージョン "_s + current + u" は利用できません。バージョン "_s + isolated(minimum)
           + u" 以上へ更新してください。"_s;
}

void ClientUpdateRequiredPage::setFields(ClientUpdateRequiredPageFields fields)
{
    // What is shown stays as it is, an address shown after a failed opening
    // included, unless the versions or the page changed.
    const bool same = fields.currentVersion == m_fields.currentVersion &&
                      fields.minimumVersion == m_fields.minimumVersion && fields.updateUri == m_fields.updateUri;
    // The fields are taken over even when nothing visible changed, so that a new callback replaces
    // the old one. The comparison has to come first, because it needs the old values.
    m_fields = std::move(fields);
    if (same)
        return;
    QWidget* old = m_column;
    rebuildColumn();
    if (old) {
        // Item 1 of the outer layout is the row, between the two vertical stretches, so this index
        // depends on the order in the constructor. replaceWidget puts the new column in the old
        // one's place and hands back the old layout item, which the caller must delete; the widget
        // itself is not deleted with it.
        delete layout()->itemAt(1)->layout()->replaceWidget(old, m_column);
        old->hide();
        // Freed later, because a call that comes from the button's callback would still be running
        // inside the old column.
        old->deleteLater();
    }
}

void ClientUpdateRequiredPage::rebuildColumn()
{
    const AppTheme& theme = AppTheme::standard();
    m_column = new QWidget(this);
    m_column->setMaximumWidth(kMaxWidth);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    TextStyle headingStyle = theme.textStyle(TextRole::headlineSmall);
    headingStyle.color = Qt::white;
    auto* heading = new ShrinkToFitText(u"アプリのアップデートが必要です"_s, headingStyle, Qt::AlignHCenter, m_column);
    heading->setObjectName(u"client-update-required-title"_s);
    column->addWidget(heading);
    column->addSpacing(kGap);
    TextStyle body = theme.textStyle(TextRole::bodyMedium);
    body.color = QColor::fromRgba(0xFFE9E1DC);
    column->addWidget(wrappedCentred(versionText(m_fields.currentVersion, m_fields.minimumVersion), body,
                                     u"client-update-required-message"_s, m_column));
    // Without an address that can be launched, the gap is left out together with the button and
    // the column ends at the message.
    if (m_fields.updateUri && UrlLauncher::isLaunchable(*m_fields.updateUri)) {
        column->addSpacing(kGap);
        column->addWidget(new UpdatePageButton(m_clock, m_launcher, *m_fields.updateUri, theme.filledButton,
                                               u"client-update-required"_s,
                                               [this](const QString& message) {
                                                   // Looked up when the opening fails, not when the
                                                   // button is made, so it is the callback of the
                                                   // latest setFields. An empty std::function would
                                                   // throw if called.
                                                   if (m_fields.onUpdatePageNotOpened)
                                                       m_fields.onUpdatePageNotOpened(message);
                                               },
                                               m_column));
    }
}

void ClientUpdateRequiredPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The white heading and pale body text set in rebuildColumn rely on this black ground.
    painter.fillRect(rect(), Qt::black);
}

LoadingPage::LoadingPage(Clock& clock, QWidget* parent) : QWidget(parent)
{
    setObjectName(u"loading-page"_s);
    const AppTheme& theme = AppTheme::standard();
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addStretch(1);
    layout->addWidget(new ProgressRing(clock, 20, 2.5, theme.colors.primary, this), 0, Qt::AlignHCenter);
    auto* text = wrappedCentred(u"ヴェルモラに接続しています"_s, theme.textStyle(TextRole::bodyMedium),
                                u"loading-text"_s, this);
    // A wrapping label asks for a compact block, and the centred layout item below gives it just
    // the width it asks for, so this short line could break in two.
    text->setWordWrap(false);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void LoadingPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::standard().pageBackground);
}

} // namespace ov
