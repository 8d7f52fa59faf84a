/*
 * Builds the chat pane's widgets once, then brings them up to date in place from the client's
 * state. refreshChatPane derives three values (audience count, pane model, lines model) and
 * rewrites only the widgets whose value changed. Clicks run the other way: through the pane to the
 * client or to the page's callbacks, and what they change is seen at a later refresh.
 * buildChatPane has to come first, since it stores the actions and creates the widgets a refresh
 * writes to. Callbacks hold the pane by QPointer, so one that fires after the pane was deleted
 * does nothing.
 */
#include "features/home/presentation/chat/chat_pane.h"

#include "core/presentation/modal_layer.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/image_asset_icon.h"
#include "features/home/presentation/animation_controller.h"
#include "features/home/presentation/chat/chat_input_field.h"
#include "features/home/presentation/chat/chat_message_list.h"
#include "features/home/presentation/chat/chat_rules.h"
#include "features/home/presentation/chat/chat_selection_dialogs.h"
#include "features/home/presentation/chat/chat_stamp_buttons.h"
#include "features/home/presentation/chat/chat_stamp_dialog.h"
#include "features/home/presentation/chat/connection_indicator.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/input_block.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/dialog_tab_bar.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/framed_surface.h"
#include "features/home/presentation/kit/guarded_call.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/text_editing_controller.h"
#include "features/home/presentation/unread_badge.h"

#include <QHBoxLayout>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kChatIcon = u"assets/images/actions/chat.png"_s;
const QString kLinkIcon = u"assets/images/actions/friendLink.png"_s;
const QString kItemsIcon = u"assets/images/actions/items.png"_s;
// The order is the tabs' order. A position here is also the tab's index and the index into
// ChatPaneModel::unread, so a change has to be made in the tab list of refreshTabs as well.
constexpr std::array<ChatChannel, 4> kChannels{ChatChannel::location, ChatChannel::friend_, ChatChannel::linkStone,
                                               ChatChannel::direct};
constexpr int kContentInset = 18;
constexpr int kRadius = 12;
constexpr int kTabHeight = 38;
constexpr double kTabLabelSize = 18;
constexpr double kHeaderTextSize = 24;
constexpr int kStampButtonMinimum = 56;

// Gives the tab index of a channel, such as 1 for friend_. A channel that is not in kChannels
// would give 4, one past the last tab.
int channelIndex(ChatChannel channel)
{
    return int(std::find(kChannels.begin(), kChannels.end(), channel) - kChannels.begin());
}

// The heading of the selected channel. Each channel has a fixed text to fall back on when nothing
// is selected or when the selected id is not in the client's list.
QString channelTitle(const GameClient& client)
{
    switch (client.selectedChatChannel()) {
    case ChatChannel::location:
        return client.location() ? client.location()->name : u"接続待ち"_s;
    case ChatChannel::friend_: {
        const std::optional<SocialPlayerModel> player = selectedFriend(client);
        return player ? player->displayName : u"フレンドチャット"_s;
    }
    case ChatChannel::linkStone: {
        const std::optional<LinkStoneModel> stone = currentLinkStone(client);
        return stone ? stone->name : u"リンクストーン"_s;
    }
    case ChatChannel::direct: {
        const std::optional<DirectChatConversationModel> conversation = currentDirectChat(client);
        return conversation ? conversation->title() : u"個別チャット"_s;
    }
    }
    return {};
}

// Names the conversation shown: the channel's name, a dash and the first id that is set, asked in
// the order friend, link stone, direct chat. With no id set the key ends in the dash. The list
// tells conversations apart by this key, so it must stay the same as long as the conversation
// does.
QString listKeyOf(const GameClient& client)
{
    QString conversation;
    if (client.selectedFriendPlayerId())
        conversation = *client.selectedFriendPlayerId();
    else if (client.selectedLinkStoneId())
        conversation = *client.selectedLinkStoneId();
    else if (client.selectedDirectChatId())
        conversation = *client.selectedDirectChatId();
    return chatChannelName(client.selectedChatChannel()) + u'-' + conversation;
}

// True as soon as one direct conversation has lines; false when there are no conversations at all.
bool hasDirectHistory(const GameClient& client)
{
    const QList<DirectChatConversationModel>& chats = client.directChats();
    return std::any_of(chats.begin(), chats.end(), [&client](const DirectChatConversationModel& conversation) {
        return client.hasChatHistoryForDirectChat(conversation);
    });
}

TextStyle headerStyle()
{
    return sizedTextStyle(TextRole::titleMedium, kHeaderTextSize);
}

// The field and the stamp button side by side: the field at most 360, the
// button the rest (at least 56 when the row is), both the field's height.
class ChatInputRow final : public QWidget {
public:
    ChatInputRow(QWidget* field, QWidget* button) : m_field(field), m_button(button)
    {
        // The row becomes the parent of both widgets and places them by hand, without a layout.
        // The fixed vertical policy keeps the pane's column from stretching it.
        field->setParent(this);
        button->setParent(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // 422 is the widest field, the gap and the smallest button: 360 + 6 + 56.
    QSize sizeHint() const override { return {422, m_field->sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, m_field->minimumSizeHint().height()}; }

    // The button's minimum is taken off first, then the gap, then the field. A width of 500 gives
    // a field of 360, a gap of 6 and a button of 134; 300 gives 238, 6 and 56. At 58 the field is
    // gone and the gap shrinks to 2, and at 50 the button gets all 50.
    void place()
    {
        const int width = this->width();
        const int gap = std::clamp(width - kStampButtonMinimum, 0, 6);
        const int field = std::clamp(width - kStampButtonMinimum - gap, 0, 360);
        const int height = m_field->sizeHint().height();
        m_field->setGeometry(0, 0, field, height);
        m_button->setGeometry(field + gap, 0, std::max(0, width - field - gap), height);
        // Setting the height can resize the row and so bring it back into place(); the comparison
        // ends that round.
        if (minimumHeight() != height)
            setFixedHeight(height);
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    bool event(QEvent* event) override
    {
        // Qt posts this to the parent when a child's size hint changes. With no layout to act on
        // it, the row has to place its children again itself, or a field that grew would keep its
        // old height.
        if (event->type() == QEvent::LayoutRequest)
            place();
        return QWidget::event(event);
    }

private:
    QWidget* m_field;
    QWidget* m_button;
};

// The pane's outer box: everything in it clipped to a radius of 12, the
// connection icon standing over the surface near its bottom-left corner.
class ChatFrame final : public QWidget {
public:
    ChatFrame(QWidget* surface, QWidget* indicator) : m_surface(surface), m_indicator(indicator)
    {
        setObjectName(u"chat-frame-surface"_s);
        surface->setParent(this);
        indicator->setParent(this);
    }

    QSize sizeHint() const override { return m_surface->sizeHint(); }
    // Lets the page make the pane smaller than its content asks for.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_surface->setGeometry(rect());
        // 20 from the left and 22 above the bottom edge: in a frame 600 high, an indicator 24 high
        // stands at 554. It is raised because the surface fills the whole frame and would
        // otherwise be able to cover it.
        m_indicator->move(20, height() - 22 - m_indicator->height());
        m_indicator->raise();
        // A mask clips the child widgets too, which painting round corners in the frame would not
        // do. It depends on the size, so it is made anew at each resize.
        QPainterPath round;
        round.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        setMask(QRegion(round.toFillPolygon().toPolygon()));
    }

private:
    QWidget* m_surface;
    QWidget* m_indicator;
};

} // namespace

ChatPane::ChatPane(HomeFeatureHost& host, QObject* parent) : QObject(parent), m_host(host) {}

ChatPane::~ChatPane() = default;

// Only sets the flag: from then on isShown is false and refreshChatPane returns at once. The
// widgets are not deleted here.
void ChatPane::dispose()
{
    m_disposed = true;
}

// The gate for work started by a click or a dialog: it can arrive after the page has gone, when
// the host and the client should no longer be acted on.
bool ChatPane::isShown() const
{
    return !m_disposed && m_host.isMounted();
}

QWidget* ChatPane::buildChatPane(ChatPaneActions actions)
{
    // Stored before anything is built: buildInputRow dereferences m_actions.input, which therefore
    // must not be null, and the rotation is read further down. The widget returned has no parent
    // yet, so the caller has to take it.
    m_actions = std::move(actions);
    const KitServices& kit = m_host.kit();

    auto* content = new QWidget;
    content->setObjectName(u"chat-pane-content-padding"_s);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kContentInset, kContentInset, kContentInset, kContentInset);
    column->setSpacing(0);

    // A fixed place in the column for the tab bar. refreshTabs deletes and rebuilds the bar inside
    // it, so the rows below keep their order. The channel button has a holder for the same reason.
    m_tabsHolder = new QWidget;
    auto* tabsLayout = new QVBoxLayout(m_tabsHolder);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tabsHolder);
    column->addSpacing(10);

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(0);
    auto* icon = new ImageAssetIcon(kChatIcon, 30, kit.images);
    icon->setFixedSize(30, 30);
    headerRow->addWidget(icon);
    headerRow->addSpacing(8);
    m_title = new OneLineText({}, headerStyle(), true);
    m_title->setObjectName(u"chat-channel-title"_s);
    // The title takes the spare width, which keeps the member count at the right end of the row.
    headerRow->addWidget(m_title, 1);
    m_audience = new OneLineText({}, headerStyle(), false);
    m_audience->setObjectName(u"chat-audience-count"_s);
    headerRow->addWidget(m_audience);
    column->addWidget(header);

    m_subLocation = new OneLineText({}, sizedTextStyle(TextRole::bodySmall, 22), true);
    m_subLocation->setObjectName(u"chat-sub-location-name"_s);
    m_subLocation->setContentsMargins(0, 4, 0, 0);
    column->addWidget(m_subLocation);

    m_exchangeRow = new QWidget;
    auto* exchange = new QHBoxLayout(m_exchangeRow);
    exchange->setContentsMargins(0, 8, 0, 0);
    RichImageButton::Options buttonLook;
    buttonLook.emphasized = true;
    const QPointer<ChatPane> self(this);
    exchange->addWidget(new RichImageButton(kit, kItemsIcon, buttonLook, u"交換提案を確認"_s,
                                            [self] {
                                                // The callback is looked up when the button is
                                                // clicked, and a page that gave none gets no action.
                                                if (self && self->isShown() && self->m_actions.showInventoryDialog)
                                                    self->m_actions.showInventoryDialog();
                                            },
                                            u"chat-exchange-offer-button"_s),
                        0, Qt::AlignLeft);
    column->addWidget(m_exchangeRow);
    column->addSpacing(12);

    column->addWidget(buildInputRow());
    column->addSpacing(12);

    m_messages = new ChatMessageList(kit);
    // A click gives the lines the page keys; Tab passes them by for the
    // controls they hold (a face icon), as it passes every list by.
    m_messages->view()->setFocusPolicy(Qt::ClickFocus);
    // The one widget in the column with a stretch, so spare height goes to the lines.
    column->addWidget(m_messages->view(), 1);
    column->addSpacing(8);

    m_channelButtonHolder = new QWidget;
    auto* buttonRow = new QHBoxLayout(m_channelButtonHolder);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch(1);
    column->addWidget(m_channelButtonHolder);

    auto* surface = new FramedSurface(kit, content, QMargins(), 0.72, u"chat-surface-panel"_s);
    AnimationController* rotation = m_actions.rotation;
    // The pointer is copied, so the indicator reads the rotation without going through the pane.
    // The controller has to live as long as the indicator asks for it; with none given, the angle
    // stays at 0.
    m_indicator = new ConnectionIndicator([rotation] { return rotation ? rotation->value() : 0.0; },
                                          m_host.kit().clock);
    m_pane = new ChatFrame(surface, m_indicator);
    // The new widgets are still empty, while the shown values may describe a pane built earlier.
    // Forgetting them makes the refresh below fill every layer, even where the client's state is
    // unchanged.
    m_shownPane.forget();
    m_shownLines.forget();
    m_shownMemberCount.forget();
    refreshChatPane();
    return m_pane;
}

QWidget* ChatPane::buildInputRow()
{
    m_input = new ChatInputField(*m_actions.input);
    const QPointer<ChatPane> self(this);
    m_input->setOnSubmit([self] {
        // Asked again at the moment of submitting, since the connection or the selection may have
        // changed after the last refresh set the field's state.
        if (self && self->isShown() && canSendCurrentChat(self->m_host.client()))
            self->sendChatInput();
    });
    // Starts without a handler; showPane sets one once sending is allowed.
    m_stampButton = new ChatStampImageButton(m_host.kit(), {});
    return new ChatInputRow(m_input, m_stampButton);
}

// Rebuilds the tab bar when there is none or the channel changed, because the selected tab is
// given when the bar is built. The badges are synced on every run: unread marks change while the
// channel stays, and a new bar has no badges yet.
void ChatPane::refreshTabs(const ChatPaneModel& model)
{
    const ChatChannel channel = model.channel;
    if (!m_tabs || m_tabsChannel != channel) {
        delete m_tabs.data();
        const QPointer<ChatPane> self(this);
        QList<DialogTab> tabs{{u"chat-channel-tab-location"_s, u"現在地"_s},
                              {u"chat-channel-tab-friend"_s, u"フレンド"_s},
                              {u"chat-channel-tab-linkStone"_s, u"リンク"_s},
                              {u"chat-channel-tab-direct"_s, u"個別"_s}};
        m_tabs = buildDialogTabBar(
            [self](int index) {
                // Only tells the client. The bar itself follows at the next refresh, when the
                // model's channel differs from m_tabsChannel.
                if (self && self->isShown() && index >= 0 && index < int(kChannels.size()))
                    self->m_host.client().selectChatChannel(kChannels[std::size_t(index)]);
            },
            channelIndex(channel), std::move(tabs), kTabHeight, kTabLabelSize);
        m_tabs->setObjectName(u"chat-channel-tabs-"_s + chatChannelName(channel));
        m_tabsHolder->layout()->addWidget(m_tabs);
        m_tabsChannel = channel;
    }
    for (int i = 0; i < int(kChannels.size()); ++i) {
        const ChatChannel tab = kChannels[std::size_t(i)];
        UnreadBadge::sync(m_tabs->tabButton(i), model.unread[std::size_t(i)],
                          u"chat-channel-unread-badge-"_s + chatChannelName(tab), QPoint(4, 4));
    }
}

// Shows the one button below the lines, whose look and action depend on the channel. Another
// channel gets a new button; within a channel only the presence of the handler is brought up to
// date.
void ChatPane::refreshChannelButton(const ChatPaneModel& model)
{
    const ChatChannel channel = model.channel;
    const QPointer<ChatPane> self(this);
    // Turns one of the pane's own operations into a click handler that does nothing once the pane
    // is gone or no longer shown.
    const auto run = [self](void (ChatPane::*operation)()) {
        return [self, operation] {
            if (self && self->isShown())
                (self.data()->*operation)();
        };
    };
    // The same for a callback of the page. It keeps the member's address, not a copy of the
    // callback, so the callback is read from m_actions at the click. The handler itself is there
    // even when the page gave no callback.
    const auto handBack = [self](std::function<void()> ChatPaneActions::*member) {
        return [self, member] {
            if (self && self->isShown() && self->m_actions.*member)
                (self->m_actions.*member)();
        };
    };
    QString icon = kLinkIcon;
    QString label;
    QString key;
    std::function<void()> action;
    switch (channel) {
    case ChatChannel::location:
        label = u"在室者一覧"_s;
        key = u"chat-location-member-list-button"_s;
        action = handBack(&ChatPaneActions::showLocationMemberDialog);
        break;
    case ChatChannel::friend_:
        label = u"フレンド一覧"_s;
        key = u"chat-friend-list-button"_s;
        action = handBack(&ChatPaneActions::showFriendDialog);
        break;
    case ChatChannel::linkStone:
        label = u"リンクストーンを選択"_s;
        key = u"chat-link-stone-select-button"_s;
        action = run(&ChatPane::showLinkStoneChatSelectionDialog);
        break;
    case ChatChannel::direct:
        icon = kChatIcon;
        label = u"個別チャットを切り替え"_s;
        key = u"chat-direct-list-button"_s;
        // Without lines in a direct conversation the action stays empty, and the button is left
        // without a handler.
        if (model.directHistory)
            action = run(&ChatPane::showDirectChatSelectionDialog);
        break;
    }
    if (!m_channelButton || m_channelButtonChannel != channel) {
        delete m_channelButton.data();
        RichImageButton::Options look;
        look.emphasized = true;
        m_channelButton = new RichImageButton(m_host.kit(), icon, look, label, action, key);
        static_cast<QHBoxLayout*>(m_channelButtonHolder->layout())->addWidget(m_channelButton);
        m_channelButtonChannel = channel;
    } else if (bool(m_channelButton->onPressed()) != bool(action)) {
        m_channelButton->setOnPressed(action);
    }
}

bool ChatLinesModel::operator==(const ChatLinesModel& other) const
{
    // Compares the histories by their storage, not line by line. Two empty histories count as
    // equal even when they share nothing, so an empty conversation does not refresh at every call.
    // Equal lines in separate storage count as a change, which costs one more refresh.
    return listKey == other.listKey && ownId == other.ownId
           && (messages.isSharedWith(other.messages) || (messages.isEmpty() && other.messages.isEmpty()));
}

// Reads everything around the lines into one value that can be compared. Whatever showPane is to
// show has to be in it, since a change outside the model triggers no refresh.
ChatPaneModel ChatPane::paneModel() const
{
    const GameClient& client = m_host.client();
    ChatPaneModel model;
    model.channel = client.selectedChatChannel();
    // The location tab is never marked unread, whatever the client says of it.
    for (std::size_t i = 0; i < kChannels.size(); ++i)
        model.unread[i] = kChannels[i] != ChatChannel::location && client.hasUnreadChat(kChannels[i]);
    model.title = channelTitle(client);
    if (model.channel == ChatChannel::location && client.subLocation())
        model.subLocation = client.subLocation()->name;
    model.exchangeOffer = m_host.hasIncomingExchangeOffer();
    model.hint = chatInputHint(client);
    model.canSend = canSendCurrentChat(client);
    model.directHistory = model.channel == ChatChannel::direct && hasDirectHistory(client);
    model.connection = client.connectionStatus();
    // A page that gave no isCPDepleted leaves the pane unblocked.
    model.blocked = m_actions.isCPDepleted && m_actions.isCPDepleted();
    return model;
}

ChatLinesModel ChatPane::linesModel() const
{
    const GameClient& client = m_host.client();
    ChatLinesModel model;
    model.listKey = listKeyOf(client);
    model.messages = client.chatMessages();
    const std::optional<CharacterModel>& character = client.character();
    // Without a character the own id is empty. It is part of the comparison, so the lines are
    // shown again once the character is known.
    model.ownId = character ? character->playerId : QString();
    return model;
}

// Does nothing before the pane is built, after its widget was deleted or after dispose. The three
// layers are compared separately, so a new message reaches the list without touching the tabs or
// the title, and a member coming in changes only the count.
void ChatPane::refreshChatPane()
{
    if (!m_pane || m_disposed)
        return;
    if (m_shownMemberCount.take(chatAudienceCount(m_host.client())))
        m_audience->setText(QString::number(*m_shownMemberCount.shown()) + u"人"_s);
    if (m_shownPane.take(paneModel()))
        showPane(*m_shownPane.shown());
    if (m_shownLines.take(linesModel()))
        showLines(*m_shownLines.shown());
}

void ChatPane::showPane(const ChatPaneModel& model)
{
    const bool canSend = model.canSend;
    refreshTabs(model);
    m_title->setText(model.title);
    m_subLocation->setText(model.subLocation.value_or(QString()));
    // Hidden, not just emptied, so that the line and its top margin of 4 take no room in the
    // column.
    m_subLocation->setVisible(model.subLocation.has_value());
    m_exchangeRow->setVisible(model.exchangeOffer);

    m_input->setHint(model.hint);
    if (m_input->isEnabled() != canSend)
        m_input->setEnabled(canSend);
    const QPointer<ChatPane> self(this);
    // The handler is there only while sending is allowed, and its presence is compared to leave an
    // unchanged button alone. It checks no more than self, because showChatStampDialog asks for
    // the rest.
    if (bool(m_stampButton->onPressed()) != canSend) {
        m_stampButton->setOnPressed(canSend ? std::function<void()>([self] {
            if (self)
                self->showChatStampDialog();
        })
                                            : std::function<void()>());
    }
    refreshChannelButton(model);
    m_indicator->setStatus(model.connection);
    InputBlock::of(m_pane)->setBlocked(model.blocked);
}

// Hands the list a full set of rows. The two menu callbacks go through the pane to m_actions each
// time they are called; a pane that is gone or a callback not given means no menu.
void ChatPane::showLines(const ChatLinesModel& model)
{
    const QPointer<ChatPane> self(this);
    ChatMessageList::Rows rows;
    rows.listKey = model.listKey;
    rows.messages = model.messages;
    rows.ownPlayerId = model.ownId;
    rows.hasMenu = [self](const ChatMessageModel& message) {
        return self && self->m_actions.canOpenChatCharacterMenu && self->m_actions.canOpenChatCharacterMenu(message);
    };
    rows.openMenu = [self](const ChatMessageModel& message) {
        if (self && self->isShown() && self->m_actions.showChatCharacterMenu)
            self->m_actions.showChatCharacterMenu(message);
    };
    m_messages->setRows(std::move(rows));
}

// Checks only that the pane is shown and has a controller; whether sending is allowed is asked by
// the field's submit handler before it calls this.
void ChatPane::sendChatInput()
{
    if (!isShown() || !m_actions.input)
        return;
    // Text the client did not take stays in the field to be sent again. Clearing acts on the
    // page's controller, so the field has to be synced to show it.
    if (m_host.client().sendChat(m_actions.input->text)) {
        m_actions.input->clear();
        if (m_input)
            m_input->syncFromController();
    }
}

void ChatPane::showChatStampDialog()
{
    if (!isShown() || !canSendCurrentChat(m_host.client()))
        return;
    // Takes the focus from whatever holds it in the window, which need not be the chat field,
    // before the picker opens.
    if (m_input)
        ModalLayer::releaseFocus(m_input->window()->focusWidget());
    // Asked for before the picker opens, because its stamps depend on the bag.
    m_host.client().syncInventory();
    const QPointer<ChatPane> self(this);
    m_host
        .showLiveGameDialog<ChatStampDefinition>(
            [client = &m_host.client()] { return chatStampDialogModel(*client); },
            [kit = m_host.kit()](const ChatStampDialogModel& model) -> QWidget* {
                return ChatStampDialog(kit, model).build();
            })
        .then(this, [self](Result<std::optional<ChatStampDefinition>> result) {
            // Nothing is sent when the pane has gone, when the dialog ended in an error or when it
            // closed without a pick.
            if (!self || !result.hasValue() || !result.get())
                return;
            // The right to send may have gone while the picker was open: the
            // pick is dropped then.
            GameClient& client = self->m_host.client();
            if (self->isShown() && canSendCurrentChat(client))
                client.sendChat(result.get()->messageText());
        });
}

void ChatPane::showDirectChatSelectionDialog()
{
    if (!isShown())
        return;
    DirectChatSelectionDialogActions actions;
    // The pick comes back through this guarded call, not through the dialog's result, which is
    // left unused.
    actions.pick = guardedCall(this, &ChatPane::selectDirectChat);
    m_host.showLiveGameDialog<bool>(
        [client = &m_host.client()] { return directChatSelectionDialogModel(*client); },
        [kit = m_host.kit(), actions](const DirectChatSelectionDialogModel& model) -> QWidget* {
            return DirectChatSelectionDialog(kit, model, actions).build();
        });
}

void ChatPane::selectDirectChat(const DirectChatConversationModel& conversation)
{
    // Asked again here, since the page may have gone while the choice was open. Only the client is
    // changed; the title, the lines and the button follow at a refresh.
    if (isShown())
        m_host.client().selectDirectChat(conversation);
}

// Works as the choice of direct conversation does: the model is read from the client, and the pick
// arrives at selectLinkStone.
void ChatPane::showLinkStoneChatSelectionDialog()
{
    if (!isShown())
        return;
    LinkStoneChatSelectionDialogActions actions;
    actions.pick = guardedCall(this, &ChatPane::selectLinkStone);
    m_host.showLiveGameDialog<bool>(
        [client = &m_host.client()] { return linkStoneChatSelectionDialogModel(*client); },
        [kit = m_host.kit(), actions](const LinkStoneChatSelectionDialogModel& model) -> QWidget* {
            return LinkStoneChatSelectionDialog(kit, model, actions).build();
        });
}

void ChatPane::selectLinkStone(const LinkStoneModel& stone)
{
    if (isShown())
        m_host.client().selectLinkStone(stone);
}

} // namespace ov
