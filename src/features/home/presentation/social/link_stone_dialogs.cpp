/*
 * Builds two dialogs about link stones: one makes a stone out of a raw one, the other hands an
 * existing stone to a player. In the first, a form collects and checks the text, passes it to a
 * create action and closes its dialog only when that action returns true. In the second, the
 * client's stones are filtered to those that can be given, turned into keyed rows inside a model,
 * and drawn as cards that report the pick. Neither dialog changes game state itself; both leave
 * that to the callbacks they receive.
 */
#include "features/home/presentation/social/link_stone_dialogs.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/decorated_text_field.h"
#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/character/character_profile_card.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/rich_image_button.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kFriendLinkImage = u"assets/images/actions/friendLink.png"_s;
constexpr double kFieldTextSize = 22;
constexpr double kBodySize = 22;

TextStyle fieldTextStyle()
{
    return sizedTextStyle(TextRole::bodyLarge, kFieldTextSize);
}

// Label and typed text share one style, so both are 22 in size. The key becomes the object name of
// the outer field, not of the line edit inside it.
DecoratedTextField* labelledField(const QString& label, const QString& key)
{
    InputDecorationStyle decoration = AppTheme::standard().textField;
    decoration.labelText = label;
    decoration.label = fieldTextStyle();
    auto* field = new DecoratedTextField(decoration, fieldTextStyle());
    field->setObjectName(key);
    return field;
}

// Serves as both the row's key in the list and the card's own key, so the two cannot drift apart.
// It is as unique as the stone's id.
QString grantCardKey(const LinkStoneModel& stone)
{
    return u"link-stone-grant-card-"_s + stone.id;
}

} // namespace

QList<InventoryItemModel> linkStoneRawStones(const RecordList<InventoryItemModel>& bag)
{
    QList<InventoryItemModel> stones;
    for (const InventoryItemModel& item : bag) {
        if (item.kind == u"link_stone_raw"_s && item.quantity > 0)
            stones.append(item);
    }
    return stones;
}

// The clock is kept by reference and must outlive the form. The raw stones are a copy, so later
// changes to the bag do not reach an open form.
LinkStoneCreationForm::LinkStoneCreationForm(const KitServices& kit, CommandPressGuard& guard,
                                             QList<InventoryItemModel> rawStones, CreateAction create, QWidget* parent)
    : QWidget(parent), m_clock(kit.clock), m_rawStones(std::move(rawStones)), m_create(std::move(create))
{
    setObjectName(u"link-stone-creation-form"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The form ends here with just the message: the name, description and error pointers stay
    // null, which is why the other methods test them before use.
    if (m_rawStones.isEmpty()) {
        QLabel* none = sizedLabel(u"リンクストーン原石を持っていません。"_s, TextRole::bodySmall, kBodySize);
        none->setObjectName(u"link-stone-creation-empty"_s);
        layout->addWidget(none);
        return;
    }

    DecoratedTextField* stone = labelledField(u"使用する原石"_s, u"link-stone-raw-stone-box"_s);
    // This box only displays fixed text; `submit` takes the first raw stone whatever is written
    // here. Neither the box nor its line edit accepts focus, so clicks and the tab key pass it by.
    stone->setText(u"リンクストーン原石（1個）"_s);
    stone->lineEdit()->setReadOnly(true);
    stone->setFocusPolicy(Qt::NoFocus);
    stone->lineEdit()->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(stone);
    layout->addSpacing(12);

    m_name = labelledField(u"リンクストーン名"_s, u"link-stone-name-field"_s);
    m_name->setMaxLength(kMaxNameLength);
    layout->addWidget(m_name);
    layout->addSpacing(12);

    QLabel* descriptionLabel = sizedLabel(u"説明"_s, TextRole::bodySmall, 18);
    layout->addWidget(descriptionLabel);
    layout->addSpacing(4);
    m_description = new ProfileCommentField(QString());
    m_description->setObjectName(u"link-stone-description-field"_s);
    m_description->editor()->setObjectName(u"link-stone-description-field-input"_s);
    m_description->counter()->setObjectName(u"link-stone-description-counter"_s);
    // The label above already says "説明"; the comment field's own hint is not ours.
    m_description->editor()->setPlaceholderText(QString());
    // Three lines in sight; more scroll inside the field.
    const QFontMetrics metrics(m_description->editor()->font());
    // The 12 is added once for the whole editor, not for each line: a line spacing of 30 gives 30
    // * 3 + 12 = 102.
    m_description->editor()->setFixedHeight(metrics.lineSpacing() * kDescriptionLines + 12);
    layout->addWidget(m_description);
    layout->addSpacing(8);

    layout->addWidget(sizedLabel(u"作成すると原石を1個消費します。"_s, TextRole::bodySmall, 18));
    m_error = sizedLabel(QString(), TextRole::bodySmall, 18);
    m_error->setObjectName(u"link-stone-creation-error"_s);
    // Starting from the label's own palette changes the text colour and keeps the rest. The label
    // stays hidden until `setErrorText` has something to show.
    QPalette palette = m_error->palette();
    palette.setColor(QPalette::WindowText, AppTheme::standard().colors.error);
    m_error->setPalette(palette);
    m_error->hide();
    layout->addSpacing(4);
    layout->addWidget(m_error);
    layout->addSpacing(12);

    RichImageButton::Options options;
    options.emphasized = true;
    // The button gets an empty press callback because its action is attached by the guard below.
    // That action holds the form weakly and does nothing once the form is gone.
    auto* createButton =
        new RichImageButton(kit, kFriendLinkImage, options, u"作成"_s, {}, u"link-stone-create-button"_s);
    const QPointer<LinkStoneCreationForm> self(this);
    guard.bind(createButton, [self] {
        if (self)
            self->submit();
    });
    layout->addWidget(createButton, 0, Qt::AlignRight);
    // Focus lands on the inner editors, not on the fields around them, so the filter has to sit
    // there.
    m_name->lineEdit()->installEventFilter(this);
    m_description->editor()->installEventFilter(this);
}

// Only watches: the event goes on to the base class, so the editors still handle their focus as
// usual.
bool LinkStoneCreationForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // After the next frame, when the focus has settled and the layout
        // has caught up with it.
        m_pendingScroll = m_clock.callOnce(ClockAnimation::kFrame, [this] { keepFocusedFieldInView(); });
    }
    return QWidget::eventFilter(watched, event);
}

void LinkStoneCreationForm::keepFocusedFieldInView()
{
    // There is no on-screen keyboard to make room for here, but a field
    // below the fold still has to come into sight when it is typed in.
    if (m_scroller)
        m_scroller->reveal(focusedField());
}

// Returns the whole field and not its inner editor, so that the label or counter belonging to it
// comes into view too. When neither field has the focus the result is null, and `reveal` is called
// with that null.
QWidget* LinkStoneCreationForm::focusedField() const
{
    if (m_name && m_name->lineEdit()->hasFocus())
        return m_name;
    if (m_description && m_description->editor()->hasFocus())
        return m_description;
    return nullptr;
}

void LinkStoneCreationForm::submit()
{
    // Covers the form that was opened without raw stones, where there is nothing to read or to use
    // up.
    if (m_rawStones.isEmpty() || !m_name || !m_description)
        return;
    // Trimming comes before the check, so a name of spaces counts as empty. The trimmed texts are
    // also what the action receives.
    const QString name = m_name->text().trimmed();
    const QString description = m_description->text().trimmed();
    if (name.isEmpty() || description.isEmpty()) {
        setErrorText(u"リンクストーン名と説明を入力してください"_s);
        return;
    }
    // What was typed stays when the client refuses (its own message shows).
    if (m_create && m_create(m_rawStones.first(), name, description))
        popGameDialog(this);
}

void LinkStoneCreationForm::setErrorText(std::optional<QString> text)
{
    // The text is stored even when there is no label, so `errorText` reports it either way.
    // Passing nullopt empties and hides the label.
    m_errorText = std::move(text);
    if (!m_error)
        return;
    m_error->setText(m_errorText.value_or(QString()));
    m_error->setVisible(m_errorText.has_value());
}

FramedDialog* buildLinkStoneCreationDialog(const KitServices& kit, CommandPressGuard& guard,
                                           QList<InventoryItemModel> rawStones, LinkStoneCreationForm::CreateAction create)
{
    auto* form = new LinkStoneCreationForm(kit, guard, std::move(rawStones), std::move(create));
    // The scroll indicator keeps a strip at the right of the bound.
    form->setFixedWidth(LinkStoneCreationForm::kWidth - 16);
    // With 16 held back for the indicator, the form is 524 wide inside a view of 540 by 520.
    QScrollArea* scroll = boundedScrollView(u"link-stone-creation-scroll"_s, form,
                                            QSize(LinkStoneCreationForm::kWidth, LinkStoneCreationForm::kMaxHeight));
    // The scroller needs the scroll area, and the scroll area needs the form, so it can only be
    // handed over now. The form keeps a weak pointer to it and does not own it.
    form->setScroller(new ScrollIntoView(kit.clock, scroll));
    FramedDialogOptions options;
    options.key = u"link-stone-creation-dialog"_s;
    return new FramedDialog(kit, new DialogHeading(kit, u"リンクストーンを作成"_s, kFriendLinkImage), scroll,
                            {dialogCloseButton(kit)}, options);
}

QList<LinkStoneModel> linkStonesToGrant(const QList<LinkStoneModel>& stones, const QString& playerId)
{
    QList<LinkStoneModel> offered;
    for (const LinkStoneModel& stone : stones) {
        const bool held = std::any_of(stone.holders.cbegin(), stone.holders.cend(),
                                      [&](const LinkStoneHolderModel& holder) { return holder.playerId == playerId; });
        // A stone the player already holds is left out even if it is managed, and one that is not
        // managed is left out whoever holds it. The order of the input is kept.
        if (stone.canManage && !held)
            offered.append(stone);
    }
    return offered;
}

KeyedRows<LinkStoneModel> linkStoneGrantRows(const QList<LinkStoneModel>& stones, const QString& playerId)
{
    return KeyedRows<LinkStoneModel>(linkStonesToGrant(stones, playerId), grantCardKey);
}

// The rows are worked out from the pair of stones and player id alone. Anything else they come to
// depend on must join that pair, or the memo has no way to notice it changing. The name comes from
// the state, not from the client.
LinkStoneGrantDialogModel linkStoneGrantDialogModel(const GameClient& client, const LinkStoneGrantDialogState& state)
{
    return {state.member.displayName,
            state.stones.rows({client.linkStones(), state.member.playerId},
                              [](const auto& inputs) { return linkStoneGrantRows(inputs.first, inputs.second); })};
}

LinkStoneGrantDialog::LinkStoneGrantDialog(const KitServices& kit, LinkStoneGrantDialogModel model,
                                           LinkStoneGrantDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

QWidget* LinkStoneGrantDialog::buildContent() const
{
    // The result is a plain label here and a list otherwise, so callers can rely only on getting a
    // widget.
    if (m_model.stones.isEmpty()) {
        QLabel* none = sizedLabel(u"渡せるリンクストーンはありません"_s, TextRole::bodySmall, kBodySize);
        none->setObjectName(u"link-stone-grant-empty"_s);
        return none;
    }
    // The server decides how many stones are held: only the cards in view
    // are made, each from its row alone.
    KeyedListView::Options options;
    options.gap = 0;
    options.sizeToRows = true;
    auto* list = new KeyedListView(options);
    list->setObjectName(u"link-stone-grant-list"_s);
    // The limits are 576 - 48 = 528 wide and 420 high; fewer rows make a shorter list.
    list->setMaximumSize(kWidth - 48, kListMaxHeight);
    // Cards are made as they come into view, after this method has returned. The lambda therefore
    // copies the services and the grant action and does not capture `this`, so the dialog object
    // need not live on.
    list->setRows<LinkStoneModel>(m_model.stones, [kit = m_kit, grant = m_actions.grant](const LinkStoneModel& stone) {
        ListRow row;
        row.leading = buildDialogCardIcon(kit, kFriendLinkImage);
        row.title = new PlainTextBlock(stone.name, sizedTextStyle(TextRole::titleMedium, 24), 1, TextOverflow::ellipsis);
        // Without a description the row gets no subtitle at all, not an empty one.
        if (!stone.description.isEmpty())
            row.subtitle = new PlainTextBlock(stone.description, sizedTextStyle(TextRole::bodySmall, 20), 2,
                                              TextOverflow::ellipsis);
        row.trailing = buildTrailingChevron();
        // The pick closes the dialog first; the grant follows.
        row.closesDialogWith = QVariant();
        // The stone is copied into the tap, because the parameter is a reference that is good only
        // while the card is being built.
        row.onTap = [grant, stone] {
            if (grant)
                grant(stone);
        };
        // Row and card carry different keys: for the id "7" they are "link-stone-grant-7" and
        // "link-stone-grant-card-7".
        row.key = u"link-stone-grant-"_s + stone.id;
        ListCardOptions card;
        card.key = grantCardKey(stone);
        return buildInteractiveListCard(std::move(row), true, std::move(card));
    });
    return list;
}

// Each call makes a fresh set of widgets from the stored model, so a changed model needs a new
// dialog object.
FramedDialog* LinkStoneGrantDialog::build() const
{
    FramedDialogOptions options;
    options.width = kWidth;
    options.maxWidth = kMaxWidth;
    options.key = u"link-stone-grant-dialog"_s;
    return new FramedDialog(
        m_kit, new DialogHeading(m_kit, u"リンクストーンを渡す："_s + isolated(m_model.memberName), kFriendLinkImage),
        buildContent(), {dialogCloseButton(m_kit)}, options);
}

} // namespace ov
