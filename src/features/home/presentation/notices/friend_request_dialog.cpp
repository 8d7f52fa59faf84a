#include "features/home/presentation/notices/friend_request_dialog.h"

#include "core/presentation/scroll_indicator.h"
#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/game/data/character/character_model.h"
#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/image_asset_icon.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/character/ability_status_tab.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/lazy_card_list.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/kit/right_aligned_wrap.h"
#include "features/home/presentation/social/social_player_row.h"
#include "features/home/presentation/status_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kFriendLinkIcon = u"assets/images/actions/friendLink.png"_s;
const QString kItemsIcon = u"assets/images/actions/items.png"_s;
const QString kProfileIcon = u"assets/images/actions/characterImage.png"_s;
constexpr int kIconSize = 56;
constexpr int kIconGap = 12;
constexpr int kCardInset = 12;
constexpr int kCardGap = 8;
constexpr int kSectionDivider = 28;

TextStyle themeStyle(TextRole role)
{
    return AppTheme::standard().textStyle(role);
}

// The card around one request: the list card's 4 outside, 12 inside.
QWidget* requestCard(const QString& key, QWidget* body)
{
    auto* inset = new QWidget;
    auto* layout = new QVBoxLayout(inset);
    layout->setContentsMargins(kCardInset, kCardInset, kCardInset, kCardInset);
    layout->setSpacing(0);
    layout->addWidget(body);
    auto* card = new ListCard(inset, true, nullptr, std::nullopt);
    card->setObjectName(key);
    return card;
}

// Icon, 12, the texts taking the free width, then the buttons 8 to their
// right.
QWidget* requestRow(QWidget* icon, QWidget* texts, QWidget* buttons)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addSpacing(kIconGap);
    layout->addWidget(texts, 1);
    layout->addSpacing(FriendRequestCardBody::kGap);
    layout->addWidget(buttons, 0, Qt::AlignVCenter);
    return row;
}

QWidget* textColumn(const QList<QWidget*>& lines)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* line : lines)
        layout->addWidget(line);
    return column;
}

QWidget* buttonRow(const QList<QWidget*>& buttons)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(FriendRequestCardBody::kButtonGap);
    for (QWidget* button : buttons)
        layout->addWidget(button);
    return row;
}

PlainTextBlock* keyed(PlainTextBlock* block, const QString& key)
{
    block->setObjectName(key);
    return block;
}

} // namespace

FriendRequestDialogModel friendRequestDialogModel(const GameClient& client)
{
    return {client.friendRequests(), client.linkStoneRequests(), client.incomingTradeSession()};
}

FriendRequestDialog::FriendRequestDialog(const KitServices& kit, CommandPressGuard& guard,
                                         FriendRequestDialogModel model, FriendRequestDialogActions actions)
    : m_kit(kit), m_guard(guard), m_model(std::move(model)), m_actions(std::move(actions))
{
}

QWidget* FriendRequestDialog::commandButton(const QString& assetPath, const QString& label, const QString& key,
                                            std::function<void()> command) const
{
    RichImageButton::Options options;
    options.height = 38;
    options.emphasized = true;
    auto* button = new RichImageButton(m_kit, assetPath, options, label, {}, key);
    m_guard.bind(button, std::move(command));
    return button;
}

QWidget* FriendRequestDialog::buildFriendRequestCard(const FriendRequestModel& request) const
{
    const SocialRowValues values = socialRowValuesFor(request.requesterDisplayName, request.requesterProfile);
    CharacterIdentityContent content;
    content.name = values.name; // the identity shows its first 8 code points
    content.title = values.title;
    content.iconImageId = values.iconImageId;
    content.iconBackgroundColor = values.iconColor;
    content.iconSize = kIconSize;
    content.iconGap = kIconGap;
    content.iconKey = u"friend-request-icon-"_s + request.id;
    content.titleStyle = characterTitleTextStyle();
    content.titleStyle.pixelSize = 18;
    content.nameStyle = themeStyle(TextRole::titleMedium);
    // No place line: a request does not say where the requester is.
    content.disconnectedLabel.clear();
    auto* identity = new CharacterIdentity(content, m_kit.images);
    identity->nameLine()->setObjectName(u"friend-request-name-"_s + request.id);

    const auto withRequest = [request](const std::function<void(const FriendRequestModel&)>& action) {
        return action ? std::function<void()>([action, request] { action(request); }) : std::function<void()>();
    };
    RichImageButton::Options options;
    options.height = 38;
    options.emphasized = true;
    // The profile opens a dialog: not a command to hold.
    auto* detail = new RichImageButton(m_kit, kProfileIcon, options, u"詳細"_s, withRequest(m_actions.showProfile),
                                       u"friend-request-detail-"_s + request.id);
    QWidget* accept = commandButton(kFriendLinkIcon, u"承認"_s, u"friend-request-accept-"_s + request.id,
                                    withRequest(m_actions.acceptFriendRequest));
    QWidget* ignore = commandButton(FramedDialog::kCancelImage, u"無視"_s, u"friend-request-ignore-"_s + request.id,
                                    withRequest(m_actions.ignoreFriendRequest));
    auto* body = new FriendRequestCardBody(identity, {detail, accept, ignore});
    body->setObjectName(u"friend-request-body-"_s + request.id);
    return requestCard(u"friend-request-"_s + request.id, body);
}

QWidget* FriendRequestDialog::buildLinkStoneRequestCard(const LinkStoneRequestModel& request) const
{
    const SocialRowValues values = socialRowValuesFor(request.requesterDisplayName, request.requesterProfile);
    auto* icon = new CharacterFaceIcon(values.iconImageId, kIconSize, values.iconColor, m_kit.images,
                                       u"link-stone-request-icon-"_s + request.id);
    QList<QWidget*> lines{
        keyed(new PlainTextBlock(isolated(values.name) + u"からの申請"_s, themeStyle(TextRole::bodyMedium)),
              u"link-stone-request-from-"_s + request.id),
        keyed(new PlainTextBlock(request.linkStoneName, themeStyle(TextRole::titleMedium)),
              u"link-stone-request-name-"_s + request.id),
    };
    if (request.canManage) {
        lines.append(keyed(new PlainTextBlock(u"管理権限も付与されます"_s, themeStyle(TextRole::bodySmall)),
                           u"link-stone-request-manage-"_s + request.id));
    }
    const auto withRequest = [request](const std::function<void(const LinkStoneRequestModel&)>& action) {
        return action ? std::function<void()>([action, request] { action(request); }) : std::function<void()>();
    };
    QWidget* buttons = buttonRow({
        commandButton(kFriendLinkIcon, u"受け取る"_s, u"link-stone-request-accept-"_s + request.id,
                      withRequest(m_actions.acceptLinkStoneRequest)),
        commandButton(FramedDialog::kCancelImage, u"無視"_s, u"link-stone-request-ignore-"_s + request.id,
                      withRequest(m_actions.ignoreLinkStoneRequest)),
    });
    return requestCard(u"link-stone-request-"_s + request.id, requestRow(icon, textColumn(lines), buttons));
}

QWidget* FriendRequestDialog::buildTradeRequestCard(const TradeSessionModel& trade) const
{
    auto* icon = new ImageAssetIcon(kItemsIcon, kIconSize, m_kit.images);
    const QString partner = trade.participants.isEmpty() ? QString() : trade.participants.first().displayName;
    QWidget* texts = textColumn({
        keyed(new PlainTextBlock(partner, themeStyle(TextRole::titleMedium), 1, TextOverflow::ellipsis),
              u"trade-request-name-"_s + trade.tradeId),
        new PlainTextBlock(u"取り引きの申請があります"_s, themeStyle(TextRole::bodySmall)),
    });
    RichImageButton::Options options;
    options.height = 38;
    options.emphasized = true;
    auto* start =
        new RichImageButton(m_kit, kItemsIcon, options, u"取り引きを開始"_s, {}, u"trade-request-start-"_s + trade.tradeId);
    closesOwnDialog(start, QVariant::fromValue(trade));
    return requestCard(u"trade-request-"_s + trade.tradeId, requestRow(icon, texts, start));
}

QWidget* FriendRequestDialog::buildContent() const
{
    if (m_model.friendRequests.isEmpty() && m_model.linkStoneRequests.isEmpty() && !m_model.incomingTrade) {
        QLabel* none = sizedLabel(u"新しい申請はありません。"_s, TextRole::bodyMedium,
                                  themeStyle(TextRole::bodyMedium).pixelSize);
        none->setObjectName(u"friend-request-empty"_s);
        auto* column = new QWidget;
        column->setObjectName(u"friend-request-content"_s);
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(none);
        return sizedBox(QSize(kWidth, none->sizeHint().height()), column);
    }
    // The rows of the list: each section's heading, then its cards, with a
    // divider above every section but the first. The server can send any
    // number of requests: only the cards in view are made.
    enum class RowKind { divider, heading, friendCard, stoneCard, tradeCard };
    struct Row {
        RowKind kind;
        qsizetype index = 0; // the request, or the section
    };
    struct Section {
        QString title;
        QString key;
    };
    static const QList<Section> sections{{u"フレンド登録申請"_s, u"friend-request-section"_s},
                                         {u"リンクストーン譲渡申請"_s, u"link-stone-request-section"_s},
                                         {u"取り引き申請"_s, u"trade-request-section"_s}};
    const qsizetype sectionSizes[] = {m_model.friendRequests.size(), m_model.linkStoneRequests.size(),
                                      m_model.incomingTrade ? 1 : 0};
    const RowKind cardKinds[] = {RowKind::friendCard, RowKind::stoneCard, RowKind::tradeCard};
    auto rows = std::make_shared<std::vector<Row>>();
    for (qsizetype section = 0; section < sections.size(); ++section) {
        if (sectionSizes[section] == 0)
            continue;
        if (!rows->empty())
            rows->push_back({RowKind::divider, section});
        rows->push_back({RowKind::heading, section});
        for (qsizetype i = 0; i < sectionSizes[section]; ++i)
            rows->push_back({cardKinds[section], i});
    }
    const auto self = std::make_shared<const FriendRequestDialog>(*this);
    const auto keyOf = [self, rows](qsizetype at) -> QString {
        const Row& row = rows->at(std::size_t(at));
        const FriendRequestDialogModel& model = self->m_model;
        switch (row.kind) {
        case RowKind::divider:
            return sections.at(row.index).key + u"-divider"_s;
        case RowKind::heading:
            return sections.at(row.index).key + u"-title"_s;
        case RowKind::friendCard:
            return u"friend-request-"_s + model.friendRequests.at(row.index).id;
        case RowKind::stoneCard:
            return u"link-stone-request-"_s + model.linkStoneRequests.at(row.index).id;
        case RowKind::tradeCard:
            return u"trade-request-"_s + model.incomingTrade->tradeId;
        }
        return {};
    };
    const auto make = [self, rows](qsizetype at) -> QWidget* {
        const Row& row = rows->at(std::size_t(at));
        const FriendRequestDialogModel& model = self->m_model;
        switch (row.kind) {
        case RowKind::divider: {
            QWidget* divider = buildDivider(kSectionDivider);
            divider->setObjectName(sections.at(row.index).key + u"-divider"_s);
            return divider;
        }
        case RowKind::heading:
            return styledLabel(sections.at(row.index).title, themeStyle(TextRole::titleSmall),
                               sections.at(row.index).key + u"-title"_s);
        case RowKind::friendCard:
            return self->buildFriendRequestCard(model.friendRequests.at(row.index));
        case RowKind::stoneCard:
            return self->buildLinkStoneRequestCard(model.linkStoneRequests.at(row.index));
        case RowKind::tradeCard:
            return self->buildTradeRequestCard(*model.incomingTrade);
        }
        return new QWidget;
    };
    LazyCardList::Options options;
    options.twoColumns = false;
    options.gapAbove = [rows](qsizetype at) {
        const RowKind kind = rows->at(std::size_t(at)).kind;
        if (kind == RowKind::divider || kind == RowKind::heading)
            return 0;
        return rows->at(std::size_t(at - 1)).kind == RowKind::heading ? 4 : kCardGap;
    };
    auto* column = new LazyCardList(qsizetype(rows->size()), make, keyOf, std::move(options));
    column->setObjectName(u"friend-request-content"_s);
    // As tall as the requests need, up to the limit; beyond it they scroll.
    const int listWidth = kWidth - AlwaysVisibleScrollIndicator::kVerticalLane;
    const int natural = column->hasHeightForWidth() ? column->heightForWidth(listWidth) : column->sizeHint().height();
    return sizedBox(QSize(kWidth, std::min(natural, kContentMaxHeight)),
                    new AlwaysVisibleScrollIndicator(Qt::Vertical, verticalScrollView(u"friend-request-scroll"_s, column)));
}

FramedDialog* FriendRequestDialog::build() const
{
    FramedDialogOptions options;
    // As wide as the content asks, within the limit.
    options.maxWidth = kMaxWidth;
    // The requests scroll in their own box, at most 420 high.
    options.key = u"friend-request-dialog"_s;
    DialogImageButton* close = dialogCloseButton(m_kit);
    close->setObjectName(u"friend-request-dialog-close"_s);
    return new FramedDialog(m_kit, new DialogHeading(m_kit, u"申請を確認"_s, kFriendLinkIcon, Qt::AlignVCenter),
                            buildContent(), {close}, options);
}

FriendRequestCardBody::FriendRequestCardBody(QWidget* identity, QList<QWidget*> buttons, QWidget* parent)
    : SelfPlacingWidget(parent), m_identity(identity), m_buttons(std::move(buttons))
{
    m_identity->setParent(this);
    for (QWidget* button : std::as_const(m_buttons))
        button->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

FriendRequestCardBody::Layout FriendRequestCardBody::layoutFor(int width) const
{
    Layout layout;
    QList<QSize> sizes;
    int buttonsWidth = 0;
    for (QWidget* button : m_buttons) {
        sizes.append(button->sizeHint().expandedTo(button->minimumSize()));
        buttonsWidth += sizes.back().width();
    }
    buttonsWidth += kButtonGap * std::max<int>(0, int(m_buttons.size()) - 1);
    const auto identityHeight = [this](int w) {
        return m_identity->hasHeightForWidth() ? m_identity->heightForWidth(w)
                                               : m_identity->sizeHint().expandedTo(m_identity->minimumSize()).height();
    };
    if (width >= kWideFrom) {
        const int identityWidth = std::max(0, width - kGap - buttonsWidth);
        int buttonsHeight = 0;
        const QList<QRect> boxes = rightAlignedWrap(sizes, width - identityWidth - kGap, kButtonGap, kButtonGap,
                                                    &buttonsHeight);
        const int identityH = identityHeight(identityWidth);
        layout.height = std::max(identityH, buttonsHeight);
        layout.identity = QRect(0, (layout.height - identityH) / 2, identityWidth, identityH);
        const int top = (layout.height - buttonsHeight) / 2;
        for (const QRect& box : boxes)
            layout.buttons.append(box.translated(identityWidth + kGap, top));
        return layout;
    }
    const int identityH = identityHeight(width);
    layout.identity = QRect(0, 0, width, identityH);
    const int top = identityH + kGap;
    if (buttonsWidth <= width && !m_buttons.isEmpty()) {
        // One line: the buttons share the width.
        const int n = int(m_buttons.size());
        const int each = (width - kButtonGap * (n - 1)) / n;
        int x = 0;
        int rowHeight = 0;
        for (const QSize& size : sizes)
            rowHeight = std::max(rowHeight, size.height());
        for (int i = 0; i < n; ++i) {
            const int w = i == n - 1 ? width - x : each;
            layout.buttons.append(QRect(x, top, w, rowHeight));
            x += w + kButtonGap;
        }
        layout.height = top + rowHeight;
        return layout;
    }
    int buttonsHeight = 0;
    for (const QRect& box : rightAlignedWrap(sizes, width, kButtonGap, kButtonGap, &buttonsHeight))
        layout.buttons.append(box.translated(0, top));
    layout.height = top + buttonsHeight;
    return layout;
}

QSize FriendRequestCardBody::sizeHint() const
{
    const int width = kWideFrom;
    return {width, layoutFor(width).height};
}

QSize FriendRequestCardBody::minimumSizeHint() const
{
    return {0, 0};
}

int FriendRequestCardBody::heightForWidth(int width) const
{
    return layoutFor(width).height;
}

void FriendRequestCardBody::placeChildren()
{
    const Layout layout = layoutFor(width());
    m_identity->setGeometry(layout.identity);
    for (qsizetype i = 0; i < m_buttons.size() && i < layout.buttons.size(); ++i)
        m_buttons.at(i)->setGeometry(layout.buttons.at(i));
}

} // namespace ov
