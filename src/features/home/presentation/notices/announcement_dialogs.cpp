/*
 * Builds two framed dialogs, a scrolling list of announcements and the full text of one of them.
 * Both put a content box of fixed size into announcementFrame, which adds the common heading, the
 * close button and the keys, so the frame does not change size with the amount of text. A tapped
 * card passes its announcement to the callback given at construction; opening the detail dialog is
 * left to that callback.
 */
#include "features/home/presentation/notices/announcement_dialogs.h"

#include "core/presentation/scroll_indicator.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/character/ability_status_tab.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/list_cards.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kAnnouncementIcon = u"assets/images/actions/announcement.png"_s;

DialogHeading* announcementHeading(const KitServices& kit)
{
    return new DialogHeading(kit, u"お知らせ"_s, kAnnouncementIcon, Qt::AlignVCenter);
}

// Shared by both dialogs, which differ only in keys and content. The close button gets its object
// name here, so that each dialog's button can be found by a key of its own.
FramedDialog* announcementFrame(const KitServices& kit, const QString& key, const QString& closeKey,
                                QWidget* content)
{
    FramedDialogOptions options;
    // The content is a fixed box; what is in it scrolls by itself.
    options.key = key;
    // 620 of content and 80 around it make 700. The detail dialog goes through here too, so its
    // content width has to stay in step with the list's.
    options.maxWidth = AnnouncementListDialog::kContentWidth + 80;
    DialogImageButton* close = dialogCloseButton(kit);
    close->setObjectName(closeKey);
    return new FramedDialog(kit, announcementHeading(kit), content, {close}, options);
}

} // namespace

AnnouncementListDialog::AnnouncementListDialog(const KitServices& kit, QList<AnnouncementModel> announcements,
                                               std::function<void(const AnnouncementModel&)> onOpen)
    : m_kit(kit), m_announcements(std::move(announcements)), m_onOpen(std::move(onOpen))
{
}

// Shows the whole title but at most two lines of the body, cut with an ellipsis; the full body is
// left to the detail dialog.
QWidget* AnnouncementListDialog::buildCard(const AnnouncementModel& announcement) const
{
    ListRow row;
    auto* title = new PlainTextBlock(announcement.title, sizedTextStyle(TextRole::titleLarge, 28));
    title->setObjectName(u"announcement-title-"_s + announcement.id);
    row.title = title;
    auto* body = new PlainTextBlock(announcement.body, sizedTextStyle(TextRole::bodySmall, 20), 2,
                                    TextOverflow::ellipsis);
    body->setObjectName(u"announcement-body-"_s + announcement.id);
    row.subtitle = body;
    // Room for the chevron laid over the card's right edge.
    row.contentInset = QMargins(16, 8, 40, 8);
    // Callback and announcement are captured by value, so the card works on after the dialog
    // object that built it is gone. Without a callback a tap does nothing.
    row.onTap = [onOpen = m_onOpen, announcement] {
        if (onOpen)
            onOpen(announcement);
    };
    ListCardOptions card;
    card.centerTrailingChevron = true;
    card.key = u"announcement-"_s + announcement.id;
    return buildInteractiveListCard(std::move(row), true, std::move(card));
}

QWidget* AnnouncementListDialog::buildContent() const
{
    // The empty text gets a box of the same size as the list, so the dialog looks equally large
    // either way.
    if (m_announcements.isEmpty()) {
        QLabel* none = sizedLabel(u"現在、お知らせはありません。"_s, TextRole::bodyMedium,
                                  AppTheme::standard().textStyle(TextRole::bodyMedium).pixelSize);
        none->setObjectName(u"announcement-list-empty"_s);
        none->setAlignment(Qt::AlignCenter);
        return sizedBox(QSize(kContentWidth, kContentHeight), none);
    }
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (qsizetype i = 0; i < m_announcements.size(); ++i) {
        // Dividers stand between cards only: three announcements give two, and none comes before
        // the first or after the last.
        if (i > 0)
            column->addWidget(buildDivider(16));
        column->addWidget(buildCard(m_announcements.at(i)));
    }
    // The stretch takes up the free height below a short list, which keeps the cards at the top
    // instead of spread over the box.
    column->addStretch(1);
    return sizedBox(QSize(kContentWidth, kContentHeight),
                    new AlwaysVisibleScrollIndicator(Qt::Vertical, verticalScrollView(u"announcement-list"_s, list)));
}

FramedDialog* AnnouncementListDialog::build() const
{
    return announcementFrame(m_kit, u"announcement-list-dialog"_s, u"announcement-list-close"_s, buildContent());
}

AnnouncementDetailDialog::AnnouncementDetailDialog(const KitServices& kit, AnnouncementModel announcement)
    : m_kit(kit), m_announcement(std::move(announcement))
{
}

// The title stays in place above the scroll view, and only the body moves under it.
FramedDialog* AnnouncementDetailDialog::build() const
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = new PlainTextBlock(m_announcement.title, sizedTextStyle(TextRole::titleLarge, 26));
    title->setObjectName(u"announcement-detail-title"_s);
    layout->addWidget(title);
    layout->addSpacing(12);
    // Filled line by line: balancing the lines of a long body costs far more
    // than it gives (a body may run to thousands of characters).
    auto* body = new PlainTextBlock(m_announcement.body, sizedTextStyle(TextRole::bodyMedium, 22),
                                    std::numeric_limits<int>::max());
    body->setObjectName(u"announcement-detail-body"_s);
    // In a layout, so the scroll view gives it the height its width needs.
    auto* bodyColumn = new QWidget;
    auto* bodyLayout = new QVBoxLayout(bodyColumn);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(body);
    bodyLayout->addStretch(1);
    // A stretch of 1 gives the scroll view all the height the title and the 12 below it leave of
    // the fixed box.
    layout->addWidget(
        new AlwaysVisibleScrollIndicator(Qt::Vertical, verticalScrollView(u"announcement-detail-scroll"_s, bodyColumn)),
        1);
    // The announcement's id is part of the dialog key, so dialogs for different announcements have
    // different keys.
    return announcementFrame(m_kit, u"announcement-detail-dialog-"_s + m_announcement.id,
                             u"announcement-detail-close"_s,
                             sizedBox(QSize(kContentWidth, kContentHeight), content));
}

} // namespace ov
