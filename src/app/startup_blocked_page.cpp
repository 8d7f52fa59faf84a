/*
 * Lays out a centred column of heading, message and optional update button, and keeps a hidden
 * toast above it. The column is built once from the given texts and does not change afterwards.
 * When the button reports that the update page did not open, showToast puts the message up and
 * schedules its removal. The clock serves both the button and that removal.
 */
#include "app/startup_blocked_page.h"

#include "app/app_error_toast.h"
#include "app/plain_label.h"
#include "app/shrink_to_fit_text.h"
#include "app/update_page_button.h"
#include "core/platform/url_launcher.h"
#include "core/presentation/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kGap = 24;
// As long as the app error toast of the other start screens stays.
constexpr std::chrono::seconds kToastTime{6};

QLabel* centredText(const QString& text, const TextStyle& style, const QString& key, QWidget* parent)
{
    return plainLabel(text, style, key, parent, true, Qt::AlignHCenter | Qt::AlignTop);
}

} // namespace

StartupBlockedPage::StartupBlockedPage(StartupBlockedApp app, UrlLauncher& launcher, Clock& clock, QWidget* parent)
    : QWidget(parent), m_app(std::move(app)), m_clock(clock)
{
    setObjectName(u"startup-blocked"_s);
    setWindowTitle(u"OSTRELL VELMORA"_s);
    const AppTheme& theme = AppTheme::standard();

    auto* column = new QWidget(this);
    column->setMaximumWidth(kMaxColumnWidth);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    // One line, shrunk where it is longer than the column, as the update
    // page of a run shows the same heading: a heading broken inside a word
    // ("アップデー" / "ト") reads worse than a slightly smaller one.
    auto* heading = new ShrinkToFitText(m_app.title, theme.textStyle(TextRole::headlineSmall), Qt::AlignHCenter, column);
    heading->setObjectName(u"startup-blocked-title"_s);
    columnLayout->addWidget(heading);
    columnLayout->addSpacing(kGap);
    columnLayout->addWidget(
        centredText(m_app.message, theme.textStyle(TextRole::bodyMedium), u"startup-blocked-message"_s, column));
    // With no address the gap goes too, so no empty space is left under the message.
    if (m_app.updateUri) {
        columnLayout->addSpacing(kGap);
        columnLayout->addWidget(new UpdatePageButton(clock, launcher, *m_app.updateUri, theme.filledButton,
                                                     u"startup-blocked-update"_s,
                                                     [this](const QString& message) { showToast(message); }, column));
    }

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // The column takes nearly all of the row up to its maximum width, and the side stretches share
    // the rest. In a window 1,000 wide, 952 remain inside the margins: 640 for the column and 156
    // on each side.
    row->addWidget(column, 100);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);

    // The toast belongs to no layout, so showing it does not move the column; showToast and
    // resizeEvent have to place it by hand.
    m_toast = new AppErrorToast(this);
    m_toast->hide();
}

void StartupBlockedPage::showToast(const QString& message)
{
    m_toast->setMessage(message);
    m_toast->placeIn(size());
    m_toast->show();
    m_toast->raise();
    // Another failure while the toast is up changes the text of the same toast and puts a new
    // six-second call in place of the held one. The handle is a member because the call has to
    // outlast this method.
    m_toastTimer = m_clock.callOnce(kToastTime, [this] {
        m_toast->hide();
        m_toastTimer.reset();
    });
}

void StartupBlockedPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Done for a hidden toast as well; showToast places it again in any case.
    m_toast->placeIn(size());
}

void StartupBlockedPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::standard().pageBackground);
}

} // namespace ov
