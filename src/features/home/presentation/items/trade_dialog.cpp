/*
 * Builds the widgets of the direct trade window from a plain model value. tradeDialogModel gathers
 * the client's trade, bag and silver together with the form's state, and TradeDialog turns that
 * into offer cards, the form, notes and buttons. Nothing is sent from here: the player's input
 * leaves through the callbacks in TradeDialogActions, and a change becomes visible when a new
 * model is built. The form's fields are built with the last filled texts, so showFormTexts must
 * follow a rebuild to bring in the current ones.
 */
#include "features/home/presentation/items/trade_dialog.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "core/presentation/decorated_text_field.h"
#include "core/text/money_text.h"
#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/items/item_card_text.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/kit_sizing.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/kit/self_placing_widget.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kTradeIcon = u"assets/images/actions/items.png"_s;
constexpr double kTextSize = 22;
constexpr double kTitleSize = 24;
constexpr int kCardInset = 10;
constexpr int kCardTitleGap = 6;
constexpr int kCardGap = 8;
constexpr int kColumnGap = 16;
constexpr int kStackedGap = 12;
constexpr int kControlGap = 8;
constexpr int kNoteGap = 12;

TextStyle bodyStyle()
{
    return sizedTextStyle(TextRole::bodyMedium, kTextSize);
}

// One line that may carry a name or an amount of any length: it ends in an
// ellipsis rather than leaving its box.
OneLineText* cardLine(const QString& text, const TextStyle& style, const QString& key)
{
    auto* line = new OneLineText(text, style, true);
    line->setObjectName(key);
    return line;
}

DecoratedTextField* numberField(const QString& label, const QString& text, const QString& key)
{
    InputDecorationStyle decoration = AppTheme::standard().textField;
    decoration.labelText = label;
    decoration.label = bodyStyle();
    auto* field = new DecoratedTextField(decoration, bodyStyle());
    field->setObjectName(key);
    field->setText(text);
    // A number keyboard, but any character may be typed: the form reads
    // what it can and sends nothing otherwise.
    field->setInputHints(Qt::ImhPreferNumbers);
    return field;
}

// One set of notes, top to bottom: the hint, then the server's message. The
// keys go to the shown set alone.
QWidget* notesColumn(const TradeNotes& notes, bool shown)
{
    auto* column = new QWidget;
    QVBoxLayout* layout = columnLayout(column, kNoteGap);
    if (notes.hint) {
        layout->addWidget(styledLabel(u"アイテムまたはシルバーを提示してください"_s, bodyStyle(),
                                      shown ? u"trade-hint"_s : QString(), true));
    }
    if (!notes.message.isEmpty()) {
        auto* message = new PlainTextBlock(notes.message, bodyStyle());
        if (shown)
            message->setObjectName(u"trade-message"_s);
        layout->addWidget(message);
    }
    return column;
}

// The offers and, while the trade runs, the form: side by side, equal
// widths, when the row is wide enough, else the form under the offers.
class TradeOfferRow final : public SelfPlacingWidget {
public:
    // Takes both widgets as children, so they are deleted with the row. The controls may be null,
    // which is how a trade that no longer runs is shown; the cards are required.
    TradeOfferRow(QWidget* cards, QWidget* controls)
        : m_cards(cards), m_controls(controls)
    {
        setObjectName(u"trade-offers"_s);
        m_cards->setParent(this);
        if (m_controls)
            m_controls->setParent(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    // Also false when there are no controls. The callers therefore handle that case first, before
    // the stacked branch uses m_controls.
    bool sideBySide(int width) const { return m_controls && width >= TradeDialog::kSideBySideWidth; }

    QSize sizeHint() const override { return {TradeDialog::kBodyWidth, heightForWidth(TradeDialog::kBodyWidth)}; }
    QSize minimumSizeHint() const override { return {0, 0}; }
    bool hasHeightForWidth() const override { return true; }
    // Has to follow the same three cases as placeChildren: cards alone, side by side, stacked. If
    // the two differ, the layout reserves a height the children do not fit. Side by side the
    // taller column decides; stacked, the heights add up with the gap between them.
    int heightForWidth(int width) const override
    {
        if (!m_controls)
            return heightAtWidth(m_cards, width);
        if (sideBySide(width)) {
            const int half = columnWidth(width);
            return std::max(heightAtWidth(m_cards, half), heightAtWidth(m_controls, half));
        }
        return heightAtWidth(m_cards, width) + kStackedGap + heightAtWidth(m_controls, width);
    }

protected:
    void placeChildren() override
    {
        const int w = width();
        if (!m_controls) {
            m_cards->setGeometry(0, 0, w, heightAtWidth(m_cards, w));
            return;
        }
        if (sideBySide(w)) {
            // At a width of 960 each column gets (960 - 16) / 2 = 472 and the form starts at 488.
            // Placing the form from the right edge puts the odd pixel of a width like 961 into the
            // gap, so both columns stay equally wide.
            const int half = columnWidth(w);
            m_cards->setGeometry(0, 0, half, heightAtWidth(m_cards, half));
            m_controls->setGeometry(w - half, 0, half, heightAtWidth(m_controls, half));
            return;
        }
        const int cardsHeight = heightAtWidth(m_cards, w);
        m_cards->setGeometry(0, 0, w, cardsHeight);
        m_controls->setGeometry(0, cardsHeight + kStackedGap, w, heightAtWidth(m_controls, w));
    }

private:
    // Held at zero, because a width below the gap would otherwise give a negative column.
    static int columnWidth(int width) { return std::max(0, (width - kColumnGap) / 2); }

    QWidget* m_cards;
    QWidget* m_controls;
};

} // namespace

// The order of the assignments matters: the shown item is looked up in the tradable items just
// computed, and the notes are derived from the session, player id and partner already stored in
// the model.
TradeDialogModel tradeDialogModel(const GameClient& client, const TradeDialogState& state)
{
    TradeDialogModel model;
    model.partner = state.partner();
    model.session = client.tradeSession();
    model.currentPlayerId = client.ownPlayerId();
    model.tradableItems = tradableItems(client.inventoryItems());
    // No character means no silver to offer, so submitOffer would accept only 0 as the amount if
    // given this value.
    model.availableSilver = client.character() ? client.character()->silver : 0;
    // Goes through the tradable list, so a chosen stack that has left the bag or can no longer be
    // traded shows as no item, while the state itself still remembers the choice.
    model.selectedItemInstanceId = state.shownItemInstanceId(model.tradableItems);
    model.quantityText = state.filledQuantityText();
    model.silverText = state.filledSilverText();
    model.notes = tradeNotes(model.session, model.currentPlayerId, model.partner);
    model.keptNotes = state.keptNotes();
    return model;
}

std::optional<TradeParticipantModel> ownTradeParticipant(const TradeDialogModel& model)
{
    return ownTradeParticipant(model.session, model.currentPlayerId);
}

TradeParticipantModel otherTradeParticipant(const TradeDialogModel& model)
{
    return otherTradeParticipant(model.session, model.currentPlayerId, model.partner);
}

TradeDialog::TradeDialog(const KitServices& kit, CommandPressGuard& pressGuard, TradeDialogModel model,
                         TradeDialogActions actions)
    : m_kit(kit), m_pressGuard(pressGuard), m_model(std::move(model)), m_actions(std::move(actions))
{
}

QWidget* TradeDialog::buildParticipantOffer(const TradeParticipantModel& participant, bool own,
                                            bool anyOffered) const
{
    // The player id ends every object name on the card, which keeps the names on the two sides
    // apart.
    const QString id = participant.playerId;
    auto* body = new QWidget;
    QVBoxLayout* column = columnLayout(body, 0, kCardInset);
    column->addWidget(cardLine(own ? u"自分："_s + isolated(participant.displayName) : participant.displayName,
                               itemCardTextStyle(TextRole::titleSmall, kTitleSize), u"trade-participant-name-"_s + id));
    column->addSpacing(kCardTitleGap);
    const TextStyle line = itemCardTextStyle(TextRole::bodyMedium, kTextSize);
    column->addWidget(cardLine(participant.item
                                   ? isolated(participant.item->name) + u" ×"_s + QString::number(participant.item->quantity)
                                   : u"アイテムを提示しない"_s,
                               line, u"trade-offer-item-"_s + id));
    column->addWidget(cardLine(u"シルバー："_s + formatSilver(participant.silver), line, u"trade-offer-silver-"_s + id));
    // Depends on both sides together: as soon as either has offered something, each card shows
    // whether its player has agreed. With nothing on the table the line is left out of both.
    if (anyOffered) {
        column->addWidget(cardLine(participant.ready ? u"合意済み"_s : u"未合意"_s, line,
                                   u"trade-offer-agreement-"_s + id));
    }
    ListCardOptions card;
    card.key = u"trade-participant-"_s + id;
    return buildInteractiveListCard(body, true, std::move(card));
}

QWidget* TradeDialog::buildOfferCards() const
{
    // Our own side may be missing from the session. Then only the partner's card is built, and
    // buildActions leaves out the agreement button for the same reason.
    const std::optional<TradeParticipantModel> own = ownTradeParticipant(m_model);
    const TradeParticipantModel other = otherTradeParticipant(m_model);
    const bool anyOffered = (own && hasOffered(*own)) || hasOffered(other);
    auto* cards = new QWidget;
    QVBoxLayout* column = columnLayout(cards, kCardGap);
    if (own)
        column->addWidget(buildParticipantOffer(*own, true, anyOffered));
    column->addWidget(buildParticipantOffer(other, false, anyOffered));
    return cards;
}

QWidget* TradeDialog::buildTradeOfferControls() const
{
    auto* controls = new QWidget;
    controls->setObjectName(u"trade-offer-controls"_s);
    QVBoxLayout* column = columnLayout(controls, kControlGap);
    column->addWidget(styledLabel(u"所持シルバー："_s + formatSilver(m_model.availableSilver), bodyStyle(),
                                  u"trade-available-silver"_s));

    // The first entry carries an empty id, the same value the model uses for no chosen item, so
    // the selector always has an entry that matches that state.
    QList<DropdownEntry> entries{{QString(), u"アイテムを提示しない"_s, std::nullopt}};
    for (const InventoryItemModel& item : m_model.tradableItems)
        entries.append({item.instanceId, isolated(item.name) + u"（"_s + QString::number(item.quantity) + u"個）"_s, std::nullopt});
    // The callback is copied into the handler instead of reached through this, so the selector
    // does not depend on the TradeDialog object that built it. The same holds for the other
    // handlers in this class.
    auto* selector = new CanvasDropdown(u"渡すアイテム"_s, std::move(entries), m_model.selectedItemInstanceId,
                                        [choose = m_actions.chooseItem](const QString& value) {
                                            if (choose)
                                                choose(value);
                                        });
    selector->setObjectName(u"trade-item-selector"_s);
    selector->setTextPixelSize(kTextSize);
    column->addWidget(selector);

    // Only the player's own edits send: a refill sets the text, which
    // textEdited never reports.
    const auto field = [&](const QString& label, const QString& text, const QString& key,
                           const std::function<void(const QString&)>& edited) {
        DecoratedTextField* edit = numberField(label, text, key);
        // The field is also the context object, so the connection ends when the field is
        // destroyed. The handler holds its own copy of the callback, because the reference passed
        // to this helper ends with the call.
        QObject::connect(edit->lineEdit(), &QLineEdit::textEdited, edit, [edited](const QString& typed) {
            if (edited)
                edited(typed);
        });
        column->addWidget(edit);
    };
    // The two object names given here are the ones showFormTexts searches for. Renaming one only
    // here would leave that field with its old text after a rebuild.
    field(u"数量"_s, m_model.quantityText, u"trade-quantity-input"_s, m_actions.editQuantity);
    field(u"シルバー"_s, m_model.silverText, u"trade-gold-input"_s, m_actions.editSilver);
    column->addWidget(styledLabel(u"最大 "_s + formatSilver(m_model.availableSilver),
                                  sizedTextStyle(TextRole::bodySmall, 18), u"trade-gold-max"_s));
    return controls;
}

QWidget* TradeDialog::buildNotes() const
{
    // The notes shown now, over the others shown since the window opened,
    // unseen: the room is the tallest of them, so while the window is shown
    // no note that goes moves the agreement button under them.
    auto* notes = new QWidget;
    auto* stack = new QGridLayout(notes);
    stack->setContentsMargins(0, 0, 0, 0);
    // Every set of notes goes into the same grid cell, so they overlap and the cell grows to the
    // tallest. If the kept sets need 40 and 90 pixels and the current one 40, the cell stays at
    // 90.
    stack->addWidget(notesColumn(m_model.notes, true), 0, 0, Qt::AlignTop);
    for (const TradeNotes& kept : m_model.keptNotes) {
        // The current notes are usually among the kept ones as well; they are already in the cell,
        // so a hidden copy would add nothing.
        if (kept == m_model.notes)
            continue;
        QWidget* room = notesColumn(kept, false);
        QSizePolicy policy = room->sizePolicy();
        // A layout normally ignores hidden widgets. Without this flag the hidden notes would take
        // no room and the button below would move.
        policy.setRetainSizeWhenHidden(true);
        room->setSizePolicy(policy);
        room->hide();
        stack->addWidget(room, 0, 0);
    }
    return notes;
}

QWidget* TradeDialog::buildContent() const
{
    auto* body = new QWidget;
    body->setObjectName(u"trade-dialog-body"_s);
    QVBoxLayout* column = columnLayout(body, kNoteGap);
    const std::optional<TradeSessionModel>& session = m_model.session;
    // While the partner has not answered, the waiting line is the whole body: no cards, form or
    // notes. The fields do not exist then, which showFormTexts allows for.
    if (!session || session->status == u"opening") {
        column->addWidget(styledLabel(u"取り引き相手の応答を待っています"_s, bodyStyle(), u"trade-waiting"_s, true));
        return body;
    }
    const bool active = session->isActive();
    // Once the trade stops being active the offers stay visible but the form is dropped, so
    // nothing more can be entered.
    column->addWidget(new TradeOfferRow(buildOfferCards(), active ? buildTradeOfferControls() : nullptr));
    // Kept notes alone are enough to build the block, so its room remains even when there is
    // nothing to say now.
    if (!m_model.notes.isEmpty() || !m_model.keptNotes.isEmpty())
        column->addWidget(buildNotes());
    return body;
}

QList<QWidget*> TradeDialog::buildActions() const
{
    auto* close = new DialogImageButton(m_kit, FramedDialog::kCloseImage, u"閉じる"_s);
    close->setObjectName(u"trade-dialog-close"_s);
    // Cancel runs before the window closes, and each callback is checked separately, so the window
    // still closes when no cancel callback is set.
    close->setOnPressed([cancel = m_actions.cancel, closeWindow = m_actions.close] {
        if (cancel)
            cancel();
        if (closeWindow)
            closeWindow();
    });
    QList<QWidget*> actions{close};

    const std::optional<TradeParticipantModel> own = ownTradeParticipant(m_model);
    // The button needs our own side of the trade, since its label and the value it sends are both
    // taken from there.
    if (!m_model.session || !m_model.session->isActive() || !own)
        return actions;
    const bool anyOffered = hasOffered(*own) || hasOffered(otherTradeParticipant(m_model));
    RichImageButton::Options options;
    options.emphasized = true;
    auto* ready = new RichImageButton(m_kit, kTradeIcon, options, own->ready ? u"合意を解除"_s : u"合意する"_s, {},
                                      u"trade-ready"_s);
    std::function<void()> toggle;
    // Agreeing needs an offer on at least one side, but an agreement already given can be
    // withdrawn even when both offers are empty. In the remaining case the toggle stays empty and
    // the button is bound to no action.
    if (anyOffered || own->ready) {
        // The value to send is fixed when the button is built: the opposite of the agreement
        // shown. It turns around only when the window is rebuilt from a newer session.
        toggle = [setReady = m_actions.setReady, next = !own->ready] {
            if (setReady)
                setReady(next);
        };
    }
    // One agreement a press, however often it is pressed.
    m_pressGuard.bind(ready, std::move(toggle));
    actions.append(ready);
    return actions;
}

FramedDialog* TradeDialog::build() const
{
    FramedDialogOptions options;
    options.width = kBodyWidth;
    options.maxWidth = 1040;
    options.scrollable = true;
    options.key = u"trade-dialog"_s;
    auto* heading =
        new DialogHeading(m_kit, u"取り引き："_s + isolated(m_model.partner.displayName), kTradeIcon, Qt::AlignVCenter);
    return new FramedDialog(m_kit, heading, buildContent(), buildActions(), options);
}

void TradeDialog::showFormTexts(QWidget* shown, const TradeDialogState& state)
{
    // A null widget or one of another type gives a null frame, and the call then does nothing.
    auto* frame = qobject_cast<FramedDialog*>(shown);
    QWidget* content = frame ? frame->content() : nullptr;
    if (!content)
        return;
    const auto show = [content](const QString& key, const QString& text) {
        auto* field = content->findChild<DecoratedTextField*>(key);
        // A field that is absent, as in a waiting or finished trade, is skipped. One that already
        // shows the text is left alone, because setting it again could move the player's cursor.
        if (field && field->text() != text)
            field->setText(text);
    };
    // Reads the current texts, not the filled ones used for building. Choosing an item can change
    // the quantity from 0 to 1, for example, and only this call brings that into the field.
    show(u"trade-quantity-input"_s, state.quantityController().text);
    show(u"trade-gold-input"_s, state.silverController().text);
}

} // namespace ov
