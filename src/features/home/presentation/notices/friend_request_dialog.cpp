/*
 * Turns friend requests, link stone requests and an optional incoming trade into one flat list of
 * rows and shows them as cards in a framed dialog. friendRequestRows orders the rows by section,
 * requestRowKey and requestRowShape give the keyed list their identity and spacing, and
 * RequestCards builds a widget from a single row. A row's section number is an index into
 * sections(), so the two must change together. Accept and ignore run through the press guard,
 * while the profile button calls its action directly. FriendRequestCardBody places identity and
 * buttons by hand, side by side or stacked, depending on its width.
 */
#include "features/home/presentation/notices/friend_request_dialog.h"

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
#include "features/home/presentation/kit/indicated_list_view.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/kit/right_aligned_wrap.h"
#include "features/home/presentation/social/social_player_row.h"
#include "features/home/presentation/status_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kFriendLinkIcon = u"assets/images/actions/friendLink.png"_s;
const QString kItemsIcon = u"assets/images/actions/items.png"_s;
const QString kProfileIcon = u"assets/images/actions/characterImage.png"_s;
constexpr int kIconSize = 56;
// Used both by requestRow and by the identity of a friend request, so that texts start at the same
// distance from the icon in all cards.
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
    // Only the texts have a stretch, so a long name takes or gives up width while icon and buttons
    // keep theirs. The icon stays at the top when the texts grow taller; the buttons stay centred.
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

// Names the block and hands it back, so that a text can be made and keyed inside a list of
// widgets.
PlainTextBlock* keyed(PlainTextBlock* block, const QString& key)
{
    block->setObjectName(key);
    return block;
}

// The title is shown; the key is the stem from which the object names of the section's title and
// divider are made.
struct Section {
    QString title;
    QString key;
};

// The order matters: friendRequestRows refers to these entries as 0, 1 and 2. Moving one here
// without changing the numbers there would put cards under the wrong title.
const QList<Section>& sections()
{
    static const QList<Section> all{{u"フレンド登録申請"_s, u"friend-request-section"_s},
                                    {u"リンクストーン譲渡申請"_s, u"link-stone-request-section"_s},
                                    {u"取り引き申請"_s, u"trade-request-section"_s}};
    return all;
}

// Keys have to be unique within the list. Dividers and titles take theirs from the section, cards
// from the request's id behind a prefix for the kind, so a friend request and a link stone request
// with the same id do not clash.
QString requestRowKey(const FriendRequestRow& row)
{
    switch (row.kind) {
    case FriendRequestRow::Kind::divider:
        return sections().at(row.section).key + u"-divider"_s;
    case FriendRequestRow::Kind::title:
        return sections().at(row.section).key + u"-title"_s;
    case FriendRequestRow::Kind::friendRequest:
        return u"friend-request-"_s + std::get<FriendRequestModel>(row.request).id;
    case FriendRequestRow::Kind::linkStoneRequest:
        return u"link-stone-request-"_s + std::get<LinkStoneRequestModel>(row.request).id;
    case FriendRequestRow::Kind::trade:
        // The trade leaves the switch and is handled by the return below, which gives the function
        // a return on every path.
        break;
    }
    return u"trade-request-"_s + std::get<TradeSessionModel>(row.request).tradeId;
}

// Dividers and titles a line of their own, flush; a section's first card 4
// under its title, the others 8 apart.
RowShape requestRowShape(const QList<FriendRequestRow>& rows, qsizetype at)
{
    const FriendRequestRow::Kind kind = rows.at(at).kind;
    if (kind == FriendRequestRow::Kind::divider || kind == FriendRequestRow::Kind::title)
        return {true, 0};
    // The row above decides the gap, so the shape depends on the neighbours and not on the row
    // alone. The check for the first row keeps the look back inside the list.
    if (at > 0 && rows.at(at - 1).kind == FriendRequestRow::Kind::title)
        return {false, 4};
    // The default shape asks for nothing special, so such cards are kept apart by the list's own
    // gap, kCardGap.
    return {};
}

// What the cards are made with, the same for every row: a card sees its
// row alone, so that rows handed to the list shown show right.
struct RequestCards {
    KitServices kit;
    // Borrowed, not owned: the guard has to live as long as any list that still builds cards with
    // a copy of this struct.
    CommandPressGuard* guard;
    FriendRequestDialogActions actions;

    QWidget* commandButton(const QString& assetPath, const QString& label, const QString& key,
                           std::function<void()> command) const;
    QWidget* friendRequestCard(const FriendRequestModel& request) const;
    QWidget* linkStoneRequestCard(const LinkStoneRequestModel& request) const;
    QWidget* tradeRequestCard(const TradeSessionModel& trade) const;
    QWidget* rowWidget(const FriendRequestRow& row) const;
};

// The button is made without a tap handler; the command reaches it only through the guard. Passing
// it to the constructor as well would open a second way to run it, past the guard.
QWidget* RequestCards::commandButton(const QString& assetPath, const QString& label, const QString& key,
                                     std::function<void()> command) const
{
    RichImageButton::Options options;
    options.height = 38;
    options.emphasized = true;
    auto* button = new RichImageButton(kit, assetPath, options, label, {}, key);
    guard->bind(button, std::move(command));
    return button;
}

// Unlike the other two cards, this one puts a CharacterIdentity into a FriendRequestCardBody,
// which can move the buttons below the identity when the card is narrow.
QWidget* RequestCards::friendRequestCard(const FriendRequestModel& request) const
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
    // Has to follow the assignment of the title style, which would otherwise overwrite the size.
    content.titleStyle.pixelSize = 18;
    content.nameStyle = themeStyle(TextRole::titleMedium);
    // No place line: a request does not say where the requester is.
    content.disconnectedLabel.clear();
    auto* identity = new CharacterIdentity(content, kit.images);
    identity->nameLine()->setObjectName(u"friend-request-name-"_s + request.id);

    // Binds a copy of the request to an action, since the reference ends with this call while the
    // button lives on. A missing action stays an empty function instead of becoming one that calls
    // an empty function, which would throw.
    const auto withRequest = [request](const std::function<void(const FriendRequestModel&)>& action) {
        return action ? std::function<void()>([action, request] { action(request); }) : std::function<void()>();
    };
    RichImageButton::Options options;
    options.height = 38;
    options.emphasized = true;
    // The profile opens a dialog: not a command to hold.
    auto* detail = new RichImageButton(kit, kProfileIcon, options, u"詳細"_s, withRequest(actions.showProfile),
                                       u"friend-request-detail-"_s + request.id);
    QWidget* accept = commandButton(kFriendLinkIcon, u"承認"_s, u"friend-request-accept-"_s + request.id,
                                    withRequest(actions.acceptFriendRequest));
    QWidget* ignore = commandButton(FramedDialog::kCancelImage, u"無視"_s, u"friend-request-ignore-"_s + request.id,
                                    withRequest(actions.ignoreFriendRequest));
    // The order given here is the order in which the body places them, left to right.
    auto* body = new FriendRequestCardBody(identity, {detail, accept, ignore});
    body->setObjectName(u"friend-request-body-"_s + request.id);
    return requestCard(u"friend-request-"_s + request.id, body);
}

// The texts are the sender, the stone's name and, if the rights to manage come with it, a third
// line saying so. The buttons stay to the right of the texts at every width, as requestRow does
// not wrap.
QWidget* RequestCards::linkStoneRequestCard(const LinkStoneRequestModel& request) const
{
    const SocialRowValues values = socialRowValuesFor(request.requesterDisplayName, request.requesterProfile);
    auto* icon = new CharacterFaceIcon(values.iconImageId, kIconSize, values.iconColor, kit.images,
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
    // As for friend requests: the request is copied, and an absent action gives an empty function.
    const auto withRequest = [request](const std::function<void(const LinkStoneRequestModel&)>& action) {
        return action ? std::function<void()>([action, request] { action(request); }) : std::function<void()>();
    };
    QWidget* buttons = buttonRow({
        commandButton(kFriendLinkIcon, u"受け取る"_s, u"link-stone-request-accept-"_s + request.id,
                      withRequest(actions.acceptLinkStoneRequest)),
        commandButton(FramedDialog::kCancelImage, u"無視"_s, u"link-stone-request-ignore-"_s + request.id,
                      withRequest(actions.ignoreLinkStoneRequest)),
    });
    return requestCard(u"link-stone-request-"_s + request.id, requestRow(icon, textColumn(lines), buttons));
}

QWidget* RequestCards::tradeRequestCard(const TradeSessionModel& trade) const
{
    auto* icon = new ImageAssetIcon(kItemsIcon, kIconSize, kit.images);
    // The first participant is taken as the partner. With no participants the name is left blank
    // rather than read from an empty list.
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
        new RichImageButton(kit, kItemsIcon, options, u"取り引きを開始"_s, {}, u"trade-request-start-"_s + trade.tradeId);
    // Neither the guard nor the actions take part here: the button goes to closesOwnDialog with a
    // copy of the trade in a QVariant, so the trade's type has to remain one that QVariant can
    // hold.
    closesOwnDialog(start, QVariant::fromValue(trade));
    return requestCard(u"trade-request-"_s + trade.tradeId, requestRow(icon, texts, start));
}

// Picks the builder by kind. The kind and the type held in the request must agree, as std::get
// throws when the variant holds another type; friendRequestRows sets both together.
QWidget* RequestCards::rowWidget(const FriendRequestRow& row) const
{
    switch (row.kind) {
    case FriendRequestRow::Kind::divider: {
        QWidget* divider = buildDivider(kSectionDivider);
        // The divider is named with the row's own key, the same one the list knows the row by.
        divider->setObjectName(requestRowKey(row));
        return divider;
    }
    case FriendRequestRow::Kind::title:
        return styledLabel(sections().at(row.section).title, themeStyle(TextRole::titleSmall), requestRowKey(row));
    case FriendRequestRow::Kind::friendRequest:
        return friendRequestCard(std::get<FriendRequestModel>(row.request));
    case FriendRequestRow::Kind::linkStoneRequest:
        return linkStoneRequestCard(std::get<LinkStoneRequestModel>(row.request));
    case FriendRequestRow::Kind::trade:
        break;
    }
    return tradeRequestCard(std::get<TradeSessionModel>(row.request));
}

} // namespace

// Sections without requests leave out their title too, so no requests at all give an empty list,
// which buildContent relies on to show its text instead.
KeyedRows<FriendRequestRow> friendRequestRows(const QList<FriendRequestModel>& friendRequests,
                                              const QList<LinkStoneRequestModel>& linkStoneRequests,
                                              const std::optional<TradeSessionModel>& incomingTrade)
{
    using Kind = FriendRequestRow::Kind;
    QList<FriendRequestRow> rows;
    // The 6 covers the rows that are not counted by the lists: three titles, two dividers and the
    // trade.
    rows.reserve(friendRequests.size() + linkStoneRequests.size() + 6);
    // Starts a section, with a divider first if anything stands above it. With no friend requests,
    // two link stone requests and a trade, the rows are title 1, two cards, divider 2, title 2 and
    // the trade: six rows, and no divider at the top.
    const auto open = [&rows](int section) {
        if (!rows.isEmpty())
            rows.append({Kind::divider, section, {}});
        rows.append({Kind::title, section, {}});
    };
    if (!friendRequests.isEmpty())
        open(0);
    for (const FriendRequestModel& request : friendRequests)
        rows.append({Kind::friendRequest, 0, request});
    if (!linkStoneRequests.isEmpty())
        open(1);
    for (const LinkStoneRequestModel& request : linkStoneRequests)
        rows.append({Kind::linkStoneRequest, 1, request});
    if (incomingTrade) {
        open(2);
        rows.append({Kind::trade, 2, *incomingTrade});
    }
    return KeyedRows<FriendRequestRow>(std::move(rows), requestRowKey, requestRowShape);
}

FriendRequestDialogModel friendRequestDialogModel(const GameClient& client, const FriendRequestDialogState& state)
{
    // The three inputs travel as one value, and std::apply spreads them again as the arguments of
    // friendRequestRows, so their order here must match its parameters. The function captures
    // nothing, so the rows depend on these inputs alone.
    return {state.rows.rows({client.friendRequests(), client.linkStoneRequests(), client.incomingTradeSession()},
                            [](const auto& inputs) {
                                return std::apply(
                                    [](const auto&... lists) { return friendRequestRows(lists...); }, inputs);
                            })};
}

// The guard comes in by reference and its address goes on to the cards, so it has to outlive the
// dialog's widgets and not just this object.
FriendRequestDialog::FriendRequestDialog(const KitServices& kit, CommandPressGuard& guard,
                                         FriendRequestDialogModel model, FriendRequestDialogActions actions)
    : m_kit(kit), m_guard(guard), m_model(std::move(model)), m_actions(std::move(actions))
{
}

// Both forms give the content the same object name and width, so it can be found and measured
// alike whether or not there are requests.
QWidget* FriendRequestDialog::buildContent() const
{
    if (m_model.rows.isEmpty()) {
        QLabel* none = sizedLabel(u"新しい申請はありません。"_s, TextRole::bodyMedium,
                                  themeStyle(TextRole::bodyMedium).pixelSize);
        none->setObjectName(u"friend-request-empty"_s);
        auto* column = new QWidget;
        column->setObjectName(u"friend-request-content"_s);
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(none);
        // The box takes its height from the label, so the dialog without requests is only as tall
        // as its one line of text.
        return sizedBox(QSize(kWidth, none->sizeHint().height()), column);
    }
    // The server can send any number of requests: only the cards in view
    // are made, and new rows make again only the cards whose row changed.
    // As tall as the requests need, up to the limit; beyond it they scroll.
    KeyedListView::Options options;
    options.gap = kCardGap;
    // Lets the list ask for the height of its rows; the maximum height set below then bounds it.
    options.sizeToRows = true;
    auto* list = new KeyedListView(options);
    list->setObjectName(u"friend-request-content"_s);
    list->setMaximumHeight(kContentMaxHeight);
    // The cards' services and actions are copied into the function, which the list may call long
    // after this method has returned. Only the guard is shared by address.
    list->setRows<FriendRequestRow>(m_model.rows,
                                    [cards = RequestCards{m_kit, &m_guard, m_actions}](const FriendRequestRow& row) {
                                        return cards.rowWidget(row);
                                    });
    auto* content = new IndicatedListView(list);
    content->setPreferredWidth(kWidth);
    return content;
}

// Builds new widgets on each call and returns the frame without a parent, so the caller has to
// take it over.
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

// Takes over the identity and the buttons as children, so they are deleted with this widget. None
// of them may be null. They are in no Qt layout: placeChildren sets their places.
FriendRequestCardBody::FriendRequestCardBody(QWidget* identity, QList<QWidget*> buttons, QWidget* parent)
    : SelfPlacingWidget(parent), m_identity(identity), m_buttons(std::move(buttons))
{
    m_identity->setParent(this);
    for (QWidget* button : std::as_const(m_buttons))
        button->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Works out all places for a width without moving anything, so that the size queries and
// placeChildren share one answer. There are three cases: from kWideFrom on, the buttons stand to
// the right of the identity; below that they stand under it, on one line if they fit and wrapped
// if not.
FriendRequestCardBody::Layout FriendRequestCardBody::layoutFor(int width) const
{
    Layout layout;
    QList<QSize> sizes;
    int buttonsWidth = 0;
    for (QWidget* button : m_buttons) {
        // A minimum size set on a button can exceed its hint, so the larger of the two counts in
        // each direction.
        sizes.append(button->sizeHint().expandedTo(button->minimumSize()));
        buttonsWidth += sizes.back().width();
    }
    // There is one gap fewer than there are buttons. The lower bound of 0 keeps an empty list from
    // giving a negative width.
    buttonsWidth += kButtonGap * std::max<int>(0, int(m_buttons.size()) - 1);
    // An identity whose text wraps gets taller as it gets narrower, so it is asked for the height
    // at the very width it will have; otherwise its hint or minimum decides.
    const auto identityHeight = [this](int w) {
        return m_identity->hasHeightForWidth() ? m_identity->heightForWidth(w)
                                               : m_identity->sizeHint().expandedTo(m_identity->minimumSize()).height();
    };
    if (width >= kWideFrom) {
        // The buttons get their width first and the identity what is left. If they alone are too
        // wide, the identity falls to 0 and the buttons wrap in the rest, as the width passed
        // below is then smaller than they need.
        const int identityWidth = std::max(0, width - kGap - buttonsWidth);
        int buttonsHeight = 0;
        const QList<QRect> boxes = rightAlignedWrap(sizes, width - identityWidth - kGap, kButtonGap, kButtonGap,
                                                    &buttonsHeight);
        const int identityH = identityHeight(identityWidth);
        layout.height = std::max(identityH, buttonsHeight);
        // The lower of the two sides is centred against the higher: an identity 56 high beside
        // buttons 38 high gives a height of 56 and puts the buttons at 9.
        layout.identity = QRect(0, (layout.height - identityH) / 2, identityWidth, identityH);
        const int top = (layout.height - buttonsHeight) / 2;
        // The wrapped boxes start at 0, so they are moved right past the identity and the gap, and
        // down to the centred top.
        for (const QRect& box : boxes)
            layout.buttons.append(box.translated(identityWidth + kGap, top));
        return layout;
    }
    const int identityH = identityHeight(width);
    layout.identity = QRect(0, 0, width, identityH);
    const int top = identityH + kGap;
    // The check for buttons also guards the division by their number below.
    if (buttonsWidth <= width && !m_buttons.isEmpty()) {
        // One line: the buttons share the width.
        const int n = int(m_buttons.size());
        const int each = (width - kButtonGap * (n - 1)) / n;
        int x = 0;
        int rowHeight = 0;
        for (const QSize& size : sizes)
            rowHeight = std::max(rowHeight, size.height());
        for (int i = 0; i < n; ++i) {
            // The last button takes what the integer division leaves, so the row ends exactly at
            // the right edge. Were the gap 8, three buttons in 320 would get 101, 101 and 102,
            // starting at 0, 109 and 218.
            const int w = i == n - 1 ? width - x : each;
            layout.buttons.append(QRect(x, top, w, rowHeight));
            x += w + kButtonGap;
        }
        layout.height = top + rowHeight;
        return layout;
    }
    int buttonsHeight = 0;
    // The call runs once, before the first pass of the loop, and fills in buttonsHeight, which the
    // total height below needs.
    for (const QRect& box : rightAlignedWrap(sizes, width, kButtonGap, kButtonGap, &buttonsHeight))
        layout.buttons.append(box.translated(0, top));
    layout.height = top + buttonsHeight;
    return layout;
}

// Asks for the narrowest width at which the buttons still stand beside the identity, with the
// height that goes with it.
QSize FriendRequestCardBody::sizeHint() const
{
    const int width = kWideFrom;
    return {width, layoutFor(width).height};
}

// Without a minimum a parent layout can make the body narrower than its hint, which is what brings
// the stacked forms into use.
QSize FriendRequestCardBody::minimumSizeHint() const
{
    return {0, 0};
}

int FriendRequestCardBody::heightForWidth(int width) const
{
    return layoutFor(width).height;
}

// Uses the same calculation as heightForWidth, so at the height reported for this width the
// children fit exactly. A change to the placing belongs in layoutFor, or the two would drift
// apart.
void FriendRequestCardBody::placeChildren()
{
    const Layout layout = layoutFor(width());
    m_identity->setGeometry(layout.identity);
    // Buttons and boxes are paired by position, so the boxes must keep the buttons' order; the
    // double bound stops at the shorter list.
    for (qsizetype i = 0; i < m_buttons.size() && i < layout.buttons.size(); ++i)
        m_buttons.at(i)->setGeometry(layout.buttons.at(i));
}

} // namespace ov
