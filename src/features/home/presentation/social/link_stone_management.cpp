/*
 * Builds two dialogs for link stones: a management list with one card per stone held, and a detail
 * with the stone's texts beside or above its holders. Data flows one way: the client's stones
 * become keyed rows, the rows go into a dialog model, and the model is handed to list views that
 * make widgets from single rows. Presses leave through the action callbacks, a few of them bound
 * to the press guard first. The detail is updated in place: its content is constructed as an empty
 * frame, and setModel must run before it shows a stone and again for each change.
 */
#include "features/home/presentation/social/link_stone_management.h"

#include "features/game/application/game_client.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/character/character_profile_card.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/kit/two_column_list.h"
#include "features/home/presentation/social/social_chip.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kActions = u"assets/images/actions/"_s;
const QString kFriendLinkImage = kActions + u"friendLink.png"_s;
constexpr double kBodySize = 22;
// The description editor's height is held between these two counts of lines, see
// buildDescriptionArea.
constexpr int kDescriptionMinLines = 3;
constexpr int kDescriptionMaxLines = 5;

RichImageButton::Options emphasizedLook()
{
    RichImageButton::Options look;
    look.emphasized = true;
    return look;
}

// A divider line centred in its box, across or along it.
class DividerLine final : public QWidget {
public:
    explicit DividerLine(QWidget* parent = nullptr) : QWidget(parent) {}

    // The detail flips its divider here when its panes change between side by side and stacked;
    // update() is what gets the line drawn anew, since the flag alone repaints nothing.
    void setVertical(bool vertical)
    {
        m_vertical = vertical;
        update();
    }

protected:
    // The line runs through the middle of the box, so the box's thickness is the space around it:
    // a divider 24 wide draws at x = 12, one 17 high at y = 8.5.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor line = AppTheme::standard().colors.outlineVariant;
        painter.setPen(QPen(line, 1));
        if (m_vertical)
            painter.drawLine(QPointF(width() / 2.0, 0), QPointF(width() / 2.0, height()));
        else
            painter.drawLine(QPointF(0, height() / 2.0), QPointF(width(), height() / 2.0));
    }

private:
    bool m_vertical = true;
};

// A button held by the press guard is disabled, and a click on a disabled
// widget would travel on to the card around it (and open what the card
// opens): the button keeps its clicks.
RichImageButton* keepingClicks(RichImageButton* button)
{
    button->setAttribute(Qt::WA_NoMousePropagation);
    return button;
}

// Null is accepted. Deletion waits for the event loop, so a handler of one of the widget's own
// children can still finish; hiding it at once takes it out of the layout's space until then.
QWidget* takeAndDelete(QWidget* widget)
{
    if (widget) {
        widget->hide();
        widget->deleteLater();
    }
    return nullptr;
}

} // namespace

// The count is shown as it comes, with no clamping to the limit: 12 gives "現在人数 12人 / 上限 100人",
// and 120 would read 120人 against the same 100.
QString linkStoneMemberCountText(std::int64_t memberCount)
{
    return u"現在人数 "_s + QString::number(memberCount) + u"人 / 上限 "_s + QString::number(kLinkStoneShownLimit)
           + u"人"_s;
}

// Returns a copy, so the result stays valid after the list passed in is gone. A stone that has
// left the list goes on showing as it was when the detail opened.
LinkStoneModel linkStoneShown(const QList<LinkStoneModel>& stones, const LinkStoneModel& opened)
{
    const auto found = std::find_if(stones.cbegin(), stones.cend(),
                                    [&](const LinkStoneModel& stone) { return stone.id == opened.id; });
    return found != stones.cend() ? *found : opened;
}

// ---- The management dialog

namespace {

// The key tells the list which row is which between two sets of rows. The fixed kinds occur at
// most once each, so a constant does; a stone's key holds its id alone, so a new name, count or
// set mark changes the row but not its identity. Two stones with the same id would share a key.
QString managementRowKey(const LinkStoneManagementRow& row)
{
    switch (row.kind) {
    case LinkStoneManagementRow::Kind::create:
        return u"link-stone-management-create"_s;
    case LinkStoneManagementRow::Kind::divider:
        return u"link-stone-management-divider"_s;
    case LinkStoneManagementRow::Kind::title:
        return u"link-stone-management-title"_s;
    case LinkStoneManagementRow::Kind::none:
        return u"link-stone-management-empty"_s;
    case LinkStoneManagementRow::Kind::stone:
        break;
    }
    return u"link-stone-management-card-"_s + row.stone.id;
}

// The creation entry, 12 above the divider, the title 4 under it; the
// stones follow 8 apart.
RowShape managementRowShape(const QList<LinkStoneManagementRow>& rows, qsizetype at)
{
    switch (rows.at(at).kind) {
    case LinkStoneManagementRow::Kind::divider:
        return {true, 12};
    case LinkStoneManagementRow::Kind::title:
        return {true, 4};
    case LinkStoneManagementRow::Kind::stone:
        return {};
    // The creation entry and the text that no stone is held come here: neither names a distance of
    // its own.
    default:
        return {true, std::nullopt};
    }
}

// The texts take the stretch, which pushes the button to the right end. The button calls its
// action directly, while the toggle on a stone's card goes through the press guard.
QWidget* managementCreateEntry(const KitServices& kit, const LinkStoneManagementDialogActions& actions)
{
    auto* create = new QWidget;
    auto* createLine = new QHBoxLayout(create);
    createLine->setContentsMargins(0, 0, 0, 0);
    createLine->setSpacing(16);
    auto* createTexts = new QVBoxLayout;
    createTexts->setSpacing(4);
    createTexts->addWidget(sizedLabel(u"リンクストーンを作成"_s, TextRole::titleSmall, 24));
    createTexts->addWidget(sizedLabel(u"所持しているリンクストーン原石を使って作成します。"_s, TextRole::bodySmall, 20));
    createLine->addLayout(createTexts, 1);
    // An empty action is replaced by a function that does nothing, so the button is given
    // something callable either way.
    createLine->addWidget(new RichImageButton(kit, kFriendLinkImage, emphasizedLook(), u"原石から作成"_s,
                                              actions.create ? actions.create : [] {},
                                              u"link-stone-management-create-button"_s),
                          0, Qt::AlignVCenter);
    return create;
}

// Fills a ListRow (icon, name with chip, description and count, toggle) and wraps it in a tappable
// card. The card has two targets: the toggle reports through the guard, a tap elsewhere opens the
// detail. Both callbacks hold their own copies of the action and the stone, because the references
// passed in need not live until the press.
QWidget* managementStoneCard(const KitServices& kit, CommandPressGuard& guard,
                             const LinkStoneManagementDialogActions& actions, const LinkStoneManagementRow& shown)
{
    const LinkStoneModel& stone = shown.stone;
    const bool set = shown.set;
    ListRow row;
    row.key = u"link-stone-management-"_s + stone.id;
    row.leading = buildDialogCardIcon(kit, kFriendLinkImage);

    auto* title = new QWidget;
    auto* titleLine = new QHBoxLayout(title);
    titleLine->setContentsMargins(0, 0, 0, 0);
    titleLine->setSpacing(8);
    // One line with an ellipsis, and the only stretch in the line: a long name is cut short and
    // the chip after it keeps its width.
    auto* name = new PlainTextBlock(stone.name, sizedTextStyle(TextRole::titleMedium, 24), 1, TextOverflow::ellipsis);
    name->setObjectName(u"link-stone-management-name-"_s + stone.id);
    titleLine->addWidget(name, 1);
    if (set) {
        titleLine->addWidget(new SocialChip(u"セット中"_s, AppTheme::standard().colors.primary,
                                            u"link-stone-management-selected-badge-"_s + stone.id),
                             0, Qt::AlignVCenter);
    }
    row.title = title;

    auto* subtitle = new QWidget;
    auto* lines = new QVBoxLayout(subtitle);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    // Without a description no block is added, so the count moves up instead of standing under an
    // empty line.
    if (!stone.description.isEmpty()) {
        auto* description =
            new PlainTextBlock(stone.description, sizedTextStyle(TextRole::bodySmall, 20), 2, TextOverflow::ellipsis);
        description->setObjectName(u"link-stone-management-description-"_s + stone.id);
        lines->addWidget(description);
    }
    QLabel* count = sizedLabel(linkStoneMemberCountText(stone.memberCount), TextRole::bodySmall, 20);
    count->setObjectName(u"link-stone-management-count-"_s + stone.id);
    lines->addWidget(count);
    row.subtitle = subtitle;

    // The set flag picks both the picture and the label: a set stone offers セット解除, another セットする.
    // The button is made with an empty callback, as the guard's bind below supplies the press.
    auto* toggle = keepingClicks(new RichImageButton(
        kit, kActions + (set ? u"dialogCancel.png"_s : u"dialogRefresh.png"_s), emphasizedLook(),
        set ? u"セット解除"_s : u"セットする"_s, {}, u"link-stone-management-toggle-"_s + stone.id));
    // Only the stone is handed on, not whether it was set; the receiver works out from its own
    // state which way to toggle.
    guard.bind(toggle, [toggleStone = actions.toggle, stone] {
        if (toggleStone)
            toggleStone(stone);
    });
    row.trailing = toggle;
    row.titleAlignment = ListTitleAlignment::center;
    row.onTap = [openDetail = actions.openDetail, stone] {
        if (openDetail)
            openDetail(stone);
    };
    ListCardOptions card;
    // The same key as the list uses for the row, so the card carries the name that the other kinds
    // get in managementRowWidget.
    card.key = managementRowKey(shown);
    return buildInteractiveListCard(std::move(row), true, std::move(card));
}

// The widget of a row: it sees the row alone, so that rows handed to the
// list shown show right.
QWidget* managementRowWidget(const KitServices& kit, CommandPressGuard& guard,
                             const LinkStoneManagementDialogActions& actions, const LinkStoneManagementRow& row)
{
    QWidget* made = nullptr;
    switch (row.kind) {
    case LinkStoneManagementRow::Kind::create:
        made = managementCreateEntry(kit, actions);
        break;
    case LinkStoneManagementRow::Kind::divider: {
        auto* divider = new DividerLine;
        divider->setVertical(false);
        // The height includes the space around the line, which is drawn in the middle.
        divider->setFixedHeight(17);
        made = divider;
        break;
    }
    case LinkStoneManagementRow::Kind::title:
        made = sizedLabel(u"所持中のリンクストーン"_s, TextRole::titleSmall, 24);
        break;
    case LinkStoneManagementRow::Kind::none:
        made = sizedLabel(u"所持しているリンクストーンはありません"_s, TextRole::bodySmall, kBodySize);
        break;
    case LinkStoneManagementRow::Kind::stone:
        // Returns at once, past the naming below: the card has already been given the row's key,
        // and renaming the widget here would be a second place to keep in step.
        return managementStoneCard(kit, guard, actions, row);
    }
    made->setObjectName(managementRowKey(row));
    return made;
}

} // namespace

// Three fixed rows come first, then a row per stone or the single text that none is held: no
// stones give 4 rows, five stones give 8. The set mark is part of the row, so choosing another
// stone changes just two rows, the one losing the mark and the one gaining it. With no selected
// id, or one that matches no stone, nothing is marked.
KeyedRows<LinkStoneManagementRow> linkStoneManagementRows(const QList<LinkStoneModel>& stones,
                                                          const std::optional<QString>& selectedId)
{
    using Kind = LinkStoneManagementRow::Kind;
    QList<LinkStoneManagementRow> rows{{Kind::create, {}, false}, {Kind::divider, {}, false}, {Kind::title, {}, false}};
    rows.reserve(3 + std::max<qsizetype>(1, stones.size()));
    if (stones.isEmpty())
        rows.append({Kind::none, {}, false});
    // The test of selectedId must stay ahead of the dereference, since an empty optional has no
    // value to read.
    for (const LinkStoneModel& stone : stones)
        rows.append({Kind::stone, stone, selectedId && *selectedId == stone.id});
    return KeyedRows<LinkStoneManagementRow>(std::move(rows), managementRowKey, managementRowShape);
}

// The pair is what the memo compares to tell whether its rows still hold, and the function makes
// the rows from that pair alone. Anything further that a row comes to show has to join the pair,
// or a change of it could go unnoticed.
LinkStoneManagementDialogModel linkStoneManagementDialogModel(const GameClient& client,
                                                              const LinkStoneManagementDialogState& state)
{
    return {state.rows.rows({client.linkStones(), client.selectedLinkStoneId()}, [](const auto& inputs) {
        return linkStoneManagementRows(inputs.first, inputs.second);
    })};
}

// The kit, model and actions are held by value, the guard by reference: the guard has to outlive
// this object and the cards built with it.
LinkStoneManagementDialog::LinkStoneManagementDialog(const KitServices& kit, CommandPressGuard& guard,
                                                     LinkStoneManagementDialogModel model,
                                                     LinkStoneManagementDialogActions actions)
    : m_kit(kit), m_guard(guard), m_model(std::move(model)), m_actions(std::move(actions))
{
}

QWidget* LinkStoneManagementDialog::buildContent() const
{
    // The server decides how many stones there are: one list holds them
    // and what stands above them, makes only the cards in view, and new rows
    // make again only the cards whose row changed. As tall as its rows, up
    // to the bound; a strip at its right holds the scroll bar.
    KeyedListView::Options options;
    options.sizeToRows = true;
    options.scrollBarLane = 16;
    auto* list = new KeyedListView(options);
    list->setObjectName(u"link-stone-management-dialog-content"_s);
    // A bound and not a size: fewer rows make a shorter list, and beyond 576 high the rows scroll.
    list->setMaximumSize(kContentWidth, kMaxHeight);
    // The list calls this function long after buildContent has returned, whenever it needs a card.
    // It therefore captures copies and the guard's own address, and not this dialog object, which
    // may be gone by then.
    list->setRows<LinkStoneManagementRow>(
        m_model.rows, [kit = m_kit, guard = &m_guard, actions = m_actions](const LinkStoneManagementRow& row) {
            return managementRowWidget(kit, *guard, actions, row);
        });
    return list;
}

// Each call builds a new dialog from the stored model; no pointer to it is kept here.
FramedDialog* LinkStoneManagementDialog::build() const
{
    FramedDialogOptions options;
    options.width = kWidth;
    options.maxWidth = kWidth;
    options.key = u"link-stone-management-dialog"_s;
    return new FramedDialog(m_kit, new DialogHeading(m_kit, u"リンクストーン管理"_s, kFriendLinkImage), buildContent(),
                            {dialogCloseButton(m_kit)}, options);
}

// ---- The detail

KeyedRows<LinkStoneMemberRow> linkStoneMemberRows(const LinkStoneModel& stone, const QString& ownPlayerId)
{
    // Each row carries all its card draws, so comparing rows is enough to find the cards to
    // remake. The stone's canManage is copied into each of them: gaining or losing the right
    // changes every row, as the buttons on the cards depend on it.
    QList<LinkStoneMemberRow> rows;
    rows.reserve(stone.holders.size());
    for (const LinkStoneHolderModel& holder : stone.holders) {
        rows.append({stone.id, stone.canManage, holder,
                     socialRowValuesFor(holder.displayName, holder.characterProfile),
                     holder.playerId == ownPlayerId});
    }
    // Stone id and player id together make the key, such as "link-stone-member-card-s1-p7" for
    // holder p7 of stone s1, so the same player on two stones has two keys.
    return KeyedRows<LinkStoneMemberRow>(std::move(rows), [](const LinkStoneMemberRow& row) -> QString {
        return u"link-stone-member-card-"_s + row.stoneId + u"-"_s + row.holder.playerId;
    });
}

// Works the rows out anew on each call; the overload taking the client goes through the memo in
// its state.
LinkStoneDetailDialogModel linkStoneDetailDialogModel(const LinkStoneModel& stone, const QString& ownPlayerId)
{
    return {stone, ownPlayerId, linkStoneMemberRows(stone, ownPlayerId)};
}

// The order matters: the stone is settled first, then the player id, because the memo's inputs are
// read from both.
LinkStoneDetailDialogModel linkStoneDetailDialogModel(const GameClient& client, const LinkStoneDetailDialogState& state)
{
    LinkStoneDetailDialogModel model;
    model.stone = linkStoneShown(client.linkStones(), state.opened);
    model.ownPlayerId = client.ownPlayerId();
    // These four inputs are exactly what linkStoneMemberRows reads. The stone's name, description
    // and member count are left out, so a change of those alone does not call for new rows. The
    // function refers to the local model and is valid only during this call.
    model.members = state.members.rows(
        {model.stone.id, model.stone.canManage, model.stone.holders, model.ownPlayerId}, [&model](const auto&) {
            return linkStoneMemberRows(model.stone, model.ownPlayerId);
        });
    return model;
}

// Makes the parts that stay for the widget's whole life. The name and the description area are
// missing until setModel runs, as they depend on the stone. The panes are not in a layout of this
// widget; placeGeometry positions them by hand.
LinkStoneDetailContent::LinkStoneDetailContent(const KitServices& kit, CommandPressGuard& guard,
                                               LinkStoneDetailDialogActions actions,
                                               QWidget* parent)
    : QWidget(parent), m_kit(kit), m_guard(guard), m_actions(std::move(actions))
{
    setObjectName(u"link-stone-detail-content"_s);
    setFixedHeight(kHeight);

    auto* pane = new QWidget;
    pane->setObjectName(u"link-stone-detail-info"_s);
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    // Two holders for the same two widgets: m_infoRow sets the texts and the discard button side
    // by side, m_infoCompact one under the other. placePanes moves the widgets into one and hides
    // the other.
    m_infoRow = new QWidget;
    m_infoRow->setObjectName(u"link-stone-detail-info-row"_s);
    auto* rowLayout = new QHBoxLayout(m_infoRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(16);
    m_infoCompact = new QWidget;
    m_infoCompact->setObjectName(u"link-stone-detail-info-compact-layout"_s);
    auto* compactLayout = new QVBoxLayout(m_infoCompact);
    compactLayout->setContentsMargins(0, 0, 0, 0);
    compactLayout->setSpacing(12);
    paneLayout->addWidget(m_infoRow);
    paneLayout->addWidget(m_infoCompact);
    // Takes the height left over, which keeps the texts at the top of a pane taller than they are.
    paneLayout->addStretch(1);

    m_texts = new QWidget;
    m_textsLayout = new QVBoxLayout(m_texts);
    m_textsLayout->setContentsMargins(0, 0, 0, 0);
    m_textsLayout->setSpacing(8);
    m_count = sizedLabel(QString(), TextRole::bodySmall, kBodySize);
    m_count->setObjectName(u"link-stone-detail-count"_s);
    m_right = sizedLabel(QString(), TextRole::bodySmall, kBodySize);
    m_right->setObjectName(u"link-stone-detail-right"_s);
    m_textsLayout->addWidget(m_count);
    m_textsLayout->addWidget(m_right);
    m_discard = new RichImageButton(kit, kActions + u"delete.png"_s, emphasizedLook(), u"捨てる"_s);
    // The callbacks below may be called after this widget is gone; the QPointer then reads null
    // and they do nothing.
    const QPointer<LinkStoneDetailContent> self(this);
    // m_stone is read at the press and not captured, so the action gets the stone as last shown.
    // The content goes along as the second argument.
    m_discard->setOnPressed([self] {
        if (self && self->m_actions.discard)
            self->m_actions.discard(self->m_stone, self.data());
    });

    m_info = verticalScrollView(u"link-stone-detail-info-scroll"_s, pane);
    auto* divider = new DividerLine;
    m_divider = divider;
    m_members = new QWidget;
    m_members->setObjectName(u"link-stone-detail-members"_s);
    auto* membersLayout = new QVBoxLayout(m_members);
    membersLayout->setContentsMargins(0, 0, 0, 0);
    membersLayout->setSpacing(8);
    membersLayout->addWidget(sizedLabel(u"メンバー一覧"_s, TextRole::titleSmall, 24));
    m_noMembers = sizedLabel(u"メンバーはいません"_s, TextRole::bodySmall, kBodySize);
    m_noMembers->setObjectName(u"link-stone-detail-members-empty"_s);
    m_noMembers->hide();
    membersLayout->addWidget(m_noMembers);
    // The server decides how many holders there are: only the cards in
    // view are made, and new rows make again only the cards whose row
    // changed.
    m_memberList = new KeyedListView;
    m_memberList->setObjectName(u"link-stone-detail-member-scroll"_s);
    // Installed once, with no rows yet. setModel later passes rows alone and relies on this
    // function to make their cards.
    m_memberList->setRows<LinkStoneMemberRow>({}, [self](const LinkStoneMemberRow& row) -> QWidget* {
        return self ? self->buildMemberCard(row) : new QWidget;
    });
    membersLayout->addWidget(m_memberList, 1);
    // Matters only while the list is hidden: the spacer then takes the free height and keeps the
    // heading and the empty text at the top. With the list visible, the list's stretch of 1 wins
    // and this gets nothing.
    membersLayout->addStretch(0);

    for (QWidget* child : {m_info, m_divider, m_members})
        child->setParent(this);
    // resizeEvent calls placePanes only when an arrangement changes, so the starting one (side by
    // side, discard under the texts) has to be set up here.
    placePanes();
}

void LinkStoneDetailContent::setStone(const LinkStoneModel& stone, const QString& ownPlayerId)
{
    setModel(linkStoneDetailDialogModel(stone, ownPlayerId));
}

// Compares the new stone with the one shown and touches only what differs, so that a text being
// typed survives unrelated changes. The description area is rebuilt when the managing right flips,
// and unsaved typing is lost with it.
void LinkStoneDetailContent::setModel(const LinkStoneDetailDialogModel& model)
{
    const LinkStoneModel& stone = model.stone;
    const bool first = !m_shown;
    // Copied before m_stone is overwritten, as the comparisons below need the old values; m_stone
    // has to be new by then, since buildDescriptionArea reads it.
    const LinkStoneModel previous = m_stone;
    m_stone = stone;
    m_shown = true;
    m_discard->setObjectName(u"link-stone-discard-"_s + stone.id);

    // The first call makes the label whatever the name is; comparing alone would skip it if the
    // name equalled that of the default stone.
    if (first || previous.name != stone.name) {
        // Deleting the old label also takes it out of the layout, and on the first call the
        // pointer is null, which delete accepts. The new one goes in at index 0, above the
        // description.
        delete m_name.data();
        auto* name = new PlainTextBlock(stone.name, sizedTextStyle(TextRole::titleLarge, 30));
        name->setObjectName(u"link-stone-detail-name"_s);
        m_name = name;
        m_textsLayout->insertWidget(0, name);
    }
    // m_builtAsManager is empty until the first build, so the first stone always gets an area.
    // After that, say "A" is stored and "AB" typed: a new member count leaves "AB" alone, and once
    // the stone itself reads "AB" the field already matches and is not set again. A stored "C"
    // would replace the typing.
    if (!m_builtAsManager || *m_builtAsManager != stone.canManage) {
        buildDescriptionArea();
    } else if (previous.description != stone.description) {
        // Typing stays until the stone's own description changes.
        if (m_descriptionField && m_descriptionField->text() != stone.description)
            m_descriptionField->setText(stone.description);
        else if (!m_descriptionField)
            buildDescriptionArea();
    }
    m_count->setText(linkStoneMemberCountText(stone.memberCount));
    m_right->setText(stone.canManage ? u"管理権限あり"_s : u"会話のみ"_s);

    m_memberList->setRows(model.members);
    // The empty text and the list trade places: exactly one of them is unhidden.
    m_noMembers->setVisible(model.members.isEmpty());
    m_memberList->setVisible(!model.members.isEmpty());
}

// Builds a field with a counter and a save button for a player who may manage the stone, and plain
// text for others. It reads m_stone, which must already be the new one, and replaces the former
// area whole.
void LinkStoneDetailContent::buildDescriptionArea()
{
    m_builtAsManager = m_stone.canManage;
    // A plain pointer into the area about to go: it is cleared first so that it never points at a
    // deleted field, and it stays null when the new area is plain text.
    m_descriptionField = nullptr;
    takeAndDelete(m_descriptionArea.data());
    auto* area = new QWidget;
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (m_stone.canManage) {
        column->addWidget(sizedLabel(u"説明"_s, TextRole::bodySmall, 18));
        m_descriptionField = new ProfileCommentField(m_stone.description);
        m_descriptionField->setObjectName(u"link-stone-description-field-"_s + m_stone.id);
        m_descriptionField->editor()->setObjectName(u"link-stone-description-field-input-"_s + m_stone.id);
        m_descriptionField->counter()->setObjectName(u"link-stone-description-counter-"_s + m_stone.id);
        m_descriptionField->editor()->setPlaceholderText(u"説明"_s);
        // Three lines, growing with the text up to five; more scroll inside.
        QPlainTextEdit* editor = m_descriptionField->editor();
        // A QPlainTextEdit's document gives its height in lines, not pixels, hence the clamp on a
        // count and the multiplication by the line spacing. With a spacing of 20, one line of text
        // counts as 3 and gives 72, four give 92, nine count as 5 and give 112.
        const auto fit = [editor] {
            const int line = QFontMetrics(editor->font()).lineSpacing();
            const int lines = std::clamp(int(editor->document()->size().height()), kDescriptionMinLines,
                                         kDescriptionMaxLines);
            editor->setFixedHeight(line * lines + 12);
        };
        // The editor is the connection's context, so the connection ends with it and the captured
        // pointer is not used afterwards.
        connect(editor->document(), &QTextDocument::contentsChanged, editor, fit);
        // The text was set before the connection was made, so the first height has to be worked
        // out by hand.
        fit();
        column->addWidget(m_descriptionField);
        auto* save = new RichImageButton(m_kit, kFriendLinkImage, emphasizedLook(), u"説明を保存"_s, {},
                                         u"link-stone-description-save-"_s + m_stone.id);
        const QPointer<LinkStoneDetailContent> self(this);
        // The field is looked up at the press: after a rebuild without the managing right it is
        // null, and a press still arriving from the old button saves nothing.
        m_guard.bind(save, [self] {
            if (self && self->m_descriptionField && self->m_actions.saveDescription)
                self->m_actions.saveDescription(self->m_stone, self->m_descriptionField->text());
        });
        column->addWidget(save, 0, Qt::AlignRight);
    } else {
        auto* text = sizedTextBlock(m_stone.description, TextRole::bodySmall, kBodySize);
        text->setObjectName(u"link-stone-detail-description"_s);
        column->addWidget(text);
    }
    m_descriptionArea = area;
    // Under the name if there is one, above the count and the right. The old area may still be in
    // the layout awaiting deletion, but it is hidden and takes no room.
    m_textsLayout->insertWidget(m_name ? 1 : 0, area);
}

QWidget* LinkStoneDetailContent::buildMemberCard(const LinkStoneMemberRow& row)
{
    const LinkStoneHolderModel& holder = row.holder;
    const QString suffix = row.stoneId + u"-"_s + holder.playerId;
    // What the card draws is its row's; what it sends goes with the stone
    // shown when pressed, which the player action menu reads whole.
    const QPointer<LinkStoneDetailContent> self(this);
    SocialCharacterListTileOptions options;
    options.currentLocationName = row.values.currentLocationName;
    options.iconBackgroundColor = row.values.iconColor;
    options.iconImageId = row.values.iconImageId;
    options.iconKey = u"link-stone-member-icon-"_s + suffix;
    options.isOnline = holder.isOnline;
    options.rowKey = u"link-stone-member-"_s + suffix;
    options.name = row.values.name;
    options.title = row.values.title;
    // The holder is a copy from the row, the stone the one shown at the time of the tap.
    options.onTap = [self, holder] {
        if (self && self->m_actions.openMember)
            self->m_actions.openMember(self->m_stone, holder);
    };
    // Tested before the managing right, so a manager sees the chip 自分 on their own row and no
    // button to change their own right. Without the managing right, the other rows have nothing at
    // their end.
    if (row.own) {
        options.trailing =
            new SocialChip(u"自分"_s, AppTheme::standard().colors.primary, u"link-stone-member-self-"_s + suffix);
    } else if (row.manager) {
        auto* right = keepingClicks(new RichImageButton(m_kit, kFriendLinkImage, emphasizedLook(),
                                                        holder.canManage ? u"権限を外す"_s : u"権限付与"_s, {},
                                                        u"link-stone-member-permission-"_s + suffix));
        // Sends the opposite of what the row shows: a holder with the right has the label 権限を外す
        // and sends false, one without it 権限付与 and sends true.
        m_guard.bind(right, [self, holder] {
            if (self && self->m_actions.setPermission)
                self->m_actions.setPermission(self->m_stone, holder, !holder.canManage);
        });
        options.trailing = right;
    }
    options.additionalSubtitle =
        styledLabel(holder.canManage ? u"管理権限あり"_s : u"会話のみ"_s, socialCharacterSecondaryTextStyle());
    ListCardOptions card;
    card.key = u"link-stone-member-card-"_s + suffix;
    return buildInteractiveListCard(buildSocialCharacterListTile(m_kit, std::move(options)), true, std::move(card));
}

// Applies the two arrangement flags without computing them. Adding a widget to a layout takes it
// out of the one it was in, so the texts and the button move between the holders; when the holder
// stays the same, adding both again in this order keeps the texts first.
void LinkStoneDetailContent::placePanes()
{
    // The cast holds because the constructor puts a DividerLine there; the member is a plain
    // QWidget as that class is known in this source alone.
    static_cast<DividerLine*>(m_divider)->setVertical(m_sideBySide);
    QWidget* holder = m_discardBeside ? m_infoRow : m_infoCompact;
    auto* layout = static_cast<QBoxLayout*>(holder->layout());
    layout->addWidget(m_texts, m_discardBeside ? 1 : 0);
    layout->addWidget(m_discard, 0, m_discardBeside ? Qt::AlignTop | Qt::AlignRight : Qt::AlignLeft);
    m_infoRow->setVisible(m_discardBeside);
    m_infoCompact->setVisible(!m_discardBeside);
}

void LinkStoneDetailContent::placeGeometry()
{
    // The panes share what the divider leaves, 4 : 5.
    if (m_sideBySide) {
        // Rounded down, and the members get the remainder so that no pixel is left over: at 820
        // wide, 796 * 4 / 9 gives 353 for the details, the divider starts at 353, and the members
        // take 443 from 377 on.
        const int info = (width() - kDividerSize) * 4 / 9;
        m_info->setGeometry(0, 0, info, height());
        m_divider->setGeometry(info, 0, kDividerSize, height());
        m_members->setGeometry(info + kDividerSize, 0, width() - info - kDividerSize, height());
    } else {
        // The same split down the height: at 480 high the details get 202, the divider 24 and the
        // members 254.
        const int info = (height() - kDividerSize) * 4 / 9;
        m_info->setGeometry(0, 0, width(), info);
        m_divider->setGeometry(0, info, width(), kDividerSize);
        m_members->setGeometry(0, info + kDividerSize, width(), height() - info - kDividerSize);
    }
}

// Settles the arrangement from the width, then the geometry. At 700 wide the panes are stacked
// with the discard button under the texts; at 800 still stacked, but the pane is 800 wide and the
// button goes beside them; at 1000 they stand side by side, the pane is only 433 and the button is
// under again.
void LinkStoneDetailContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool sideBySide = width() >= kSideBySideFrom;
    // Has to be the same share as in placeGeometry, or the button would be placed for a width the
    // pane does not have.
    const int paneWidth = sideBySide ? (width() - kDividerSize) * 4 / 9 : width();
    const bool discardBeside = paneWidth >= kDiscardBesideFrom;
    if (sideBySide != m_sideBySide || discardBeside != m_discardBeside) {
        m_sideBySide = sideBySide;
        m_discardBeside = discardBeside;
        placePanes();
    }
    // Runs on each resize, even with the arrangement unchanged, since nothing else sizes the
    // panes; it comes last because it reads m_sideBySide.
    placeGeometry();
}

// As with the management dialog, the guard is only referred to, here and in the content built, and
// must outlive both.
LinkStoneDetailDialog::LinkStoneDetailDialog(const KitServices& kit, CommandPressGuard& guard,
                                             LinkStoneDetailDialogModel model, LinkStoneDetailDialogActions actions)
    : m_kit(kit), m_guard(guard), m_model(std::move(model)), m_actions(std::move(actions))
{
}

FramedDialog* LinkStoneDetailDialog::build() const
{
    auto* content = new LinkStoneDetailContent(m_kit, m_guard, m_actions);
    // Fills the content before it is framed; until this call it has no name, description or member
    // cards.
    content->setModel(m_model);
    FramedDialogOptions options;
    options.width = 1040;
    options.maxWidth = 1040;
    options.key = u"link-stone-detail-dialog"_s;
    return new FramedDialog(m_kit, new DialogHeading(m_kit, u"リンクストーン詳細"_s, kFriendLinkImage), content,
                            {dialogCloseButton(m_kit)}, options);
}

// Finds the content anywhere below `shown`, which must not be null, and does nothing if there is
// none. Being static, it needs only the widget on screen and not the object that built it.
void LinkStoneDetailDialog::update(QWidget* shown, const LinkStoneDetailDialogModel& model)
{
    if (auto* content = shown->findChild<LinkStoneDetailContent*>())
        content->setModel(model);
}

} // namespace ov
