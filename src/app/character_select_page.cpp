/*
 * Builds the character selection screen from one set of fields, and builds its content anew
 * whenever those fields or the choice change. The constructor makes the lasting part, a town
 * background around a holder widget; rebuildContent() then fills the holder with the header, the
 * count, the slot row, an optional error and the action row. A click on a card only moves the
 * choice. The other buttons end in a callback taken from the fields, the two deletions after a
 * dialog has been confirmed, and a busy page starts none of this.
 */
#include "app/character_select_page.h"

#include "app/character_select_card.h"
#include "app/character_select_dialogs.h"
#include "app/plain_label.h"
#include "app/retire_later.h"
#include "app/town_background.h"
#include "core/math/saturating_math.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/theme_button.h"
#include "features/game/presentation/game_image_source.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kLogoutImage = u"assets/images/actions/logout.png"_s;

QColor pageTextColor()
{
    return onboardingTheme().textColor.value_or(onboardingTheme().colors.onSurface);
}

// The start button stays readable on the dark town while it cannot be
// pressed: during a character switch its progress ring is all the player
// sees of the work. Disabled, it keeps a muted fill of its own colour and
// draws its label and ring in the page's light text colour.
ButtonStyle startButtonStyle()
{
    ButtonStyle style = startScreenFilledButtonStyle();
    const QColor fill = style.background;
    const QColor town = QColor::fromRgb(0x0B, 0x10, 0x20);
    constexpr double kFillShare = 0.5;
    // Each channel is the mean of the fill and the town colour: a fill red of 255 with the town's
    // 11 gives 133. The result is opaque, so it does not depend on what lies behind the button.
    style.disabledBackground = QColor::fromRgbF(float(fill.redF() * kFillShare + town.redF() * (1 - kFillShare)),
                                                float(fill.greenF() * kFillShare + town.greenF() * (1 - kFillShare)),
                                                float(fill.blueF() * kFillShare + town.blueF() * (1 - kFillShare)));
    QColor label = pageTextColor();
    label.setAlphaF(0.8f);
    style.disabledForeground = label;
    return style;
}

// Three slots of one width side by side, 12 apart and centred, each as high
// as the row allows up to its own height.
class SlotRow final : public QWidget {
public:
    explicit SlotRow(QWidget* parent) : QWidget(parent) {}

    // Takes over the slot as a child. Slots have to be added before the row is first shown: Qt
    // leaves a child added to a visible parent hidden, and positions are set only in
    // resizeEvent().
    void addSlot(QWidget* slot)
    {
        slot->setParent(this);
        m_slots.append(slot);
    }

    // The zero minimum lets the column squeeze the row on a low canvas; resizeEvent() then lowers
    // the slots to match.
    QSize minimumSizeHint() const override { return {0, 0}; }
    QSize sizeHint() const override { return {CharacterSelectPage::kMaxContentWidth, CharacterSelectPage::kSlotHeight}; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int gap = CharacterSelectPage::kSlotGap;
        // The width is divided by three however many slots there are. A row of 1200 gives (1200 -
        // 24) / 3 = 392 for each slot; a row narrower than its two gaps gives 0 instead of a
        // negative width.
        const int slotWidth = std::min(std::max((width() - 2 * gap) / 3, 0), CharacterSelectPage::kMaxSlotWidth);
        const int slotHeight = std::min(CharacterSelectPage::kSlotHeight, height());
        const int total = int(m_slots.size()) * slotWidth + std::max(0, int(m_slots.size()) - 1) * gap;
        int x = (width() - total) / 2;
        const int y = (height() - slotHeight) / 2;
        for (QWidget* slot : m_slots) {
            slot->setGeometry(x, y, slotWidth, slotHeight);
            x += slotWidth + gap;
        }
    }

private:
    QList<QWidget*> m_slots;
};

} // namespace

CharacterSelectPage::CharacterSelectPage(Clock& clock, const GameImageSource& images,
                                         CharacterSelectPageFields fields, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_images(images), m_fields(std::move(fields))
{
    setObjectName(u"character-select-page"_s);
    // Read from m_fields, because `fields` has already been moved from.
    m_selectedCharacterId = m_fields.currentCharacter.id;
    // The holder and its layout stay for the life of the page. They must exist before
    // rebuildContent() runs, since it adds the content to that layout.
    m_holder = new QWidget;
    auto* holderLayout = new QHBoxLayout(m_holder);
    holderLayout->setContentsMargins(24, 16, 24, 16);
    auto* background = new TownBackground(images, m_holder, this);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(background);
    rebuildContent();
}

void CharacterSelectPage::setFields(CharacterSelectPageFields fields)
{
    m_fields = std::move(fields);
    // The new fields must be in place first, as selectedCharacter() searches them. If the live
    // character is not in the new list either, no card is selected and the start button stays
    // disabled.
    if (!selectedCharacter())
        m_selectedCharacterId = m_fields.currentCharacter.id;
    rebuildContent();
}

// An empty list counts as none, so the result has at least one entry and the count label starts at
// 1/3, not 0/3.
QList<CharacterModel> CharacterSelectPage::characters() const
{
    if (m_fields.characters && !m_fields.characters->isEmpty())
        return *m_fields.characters;
    return {m_fields.currentCharacter};
}

// Looks the chosen id up in the present list and returns a copy of the first match. It gives
// nothing when the id is not listed, which the start button treats as not startable.
std::optional<CharacterModel> CharacterSelectPage::selectedCharacter() const
{
    for (const CharacterModel& character : characters()) {
        if (character.id == m_selectedCharacterId)
            return character;
    }
    return std::nullopt;
}

void CharacterSelectPage::rebuildContent()
{
    // After a click on a card this runs inside a handler of the old content, so that content has
    // to outlive the call. On the first build m_content is still null.
    retireLater(m_content);
    m_content = new QWidget(m_holder);
    m_content->setMaximumWidth(kMaxContentWidth);
    m_holder->layout()->addWidget(m_content);

    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader(m_content));
    column->addSpacing(12);
    const QString count = u"作成済みキャラクター（"_s + QString::number(characters().size()) + u"/"_s +
                          QString::number(kMaxCharacters) + u"）"_s;
    column->addWidget(plainLabel(count, kleeOneStyle(32, pageTextColor()), u"character-select-count"_s, m_content));
    column->addSpacing(12);
    // The only stretch in the column: the slot row takes the height the other rows leave over.
    column->addWidget(buildSlotRow(m_content), 1);
    column->addSpacing(12);
    if (m_fields.errorMessage) {
        auto* error = plainLabel(*m_fields.errorMessage, kleeOneStyle(24, onboardingTheme().colors.error),
                                 u"character-select-error"_s, m_content, true);
        column->addWidget(error);
        column->addSpacing(8);
    }
    column->addWidget(buildActionRow(m_content));
    // Needed for every rebuild after the page is on screen, because Qt does not show a child added
    // to a visible parent by itself.
    m_content->show();
}

QWidget* CharacterSelectPage::buildHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(plainLabel(u"キャラクター選択"_s, kleeOneStyle(36, pageTextColor(), QFont::Bold),
                              u"character-select-title"_s, header));
    row->addStretch(1);

    ButtonStyle deleteStyle = startScreenOutlinedButtonStyle();
    // Without its outline the button reads as plain text in the error colour.
    deleteStyle.border = Qt::transparent;
    deleteStyle.borderWidth = 0;
    deleteStyle.foreground = onboardingTheme().colors.error;
    deleteStyle.fontPixels = 28;
    auto* deleteAccount = new ThemeButton(m_clock, u"アカウントを削除"_s, deleteStyle, header);
    deleteAccount->setObjectName(u"character-select-delete-account"_s);
    deleteAccount->setSymbol(Symbol::deleteForever);
    deleteAccount->setEnabled(!m_fields.busy);
    connect(deleteAccount, &QAbstractButton::clicked, this, [this] { confirmDeleteAccount(); });
    row->addWidget(deleteAccount);

    ButtonStyle logoutStyle = startScreenOutlinedButtonStyle();
    logoutStyle.fontPixels = 28;
    auto* logout = new ThemeButton(m_clock, u"ログアウト"_s, logoutStyle, header);
    logout->setObjectName(u"character-select-logout"_s);
    logout->setLeadingImage(m_images.image(kLogoutImage));
    logout->setEnabled(!m_fields.busy);
    connect(logout, &QAbstractButton::clicked, this, [this] {
        // The callback may be unset, and calling an empty std::function throws.
        if (!m_fields.busy && m_fields.onLogout)
            m_fields.onLogout();
    });
    row->addWidget(logout);
    return header;
}

QWidget* CharacterSelectPage::buildSlotRow(QWidget* parent)
{
    auto* slots = new SlotRow(parent);
    const QList<CharacterModel> list = characters();
    // Runs over the slots, not the characters, so the row keeps three places: one character gives
    // a card at 0 and empty slots named 1 and 2. A fourth character would get no card.
    for (int i = 0; i < kMaxCharacters; ++i) {
        if (i >= list.size()) {
            auto* empty = new EmptyCharacterSelectCard;
            empty->setObjectName(u"character-select-empty-slot-"_s + QString::number(i));
            slots->addSlot(empty);
            continue;
        }
        const CharacterModel& character = list.at(i);
        CharacterSelectCardFields card;
        card.character = character;
        card.selected = character.id == m_selectedCharacterId;
        const bool isCurrent = character.id == m_fields.currentCharacter.id;
        if (isCurrent)
            card.title = m_fields.selectedTitle;
        // A name stored under the character's id wins. Only the live character falls back to
        // currentLocationName; the others are left without a place.
        if (auto found = m_fields.locationNames.constFind(character.id); found != m_fields.locationNames.cend())
            card.locationName = *found;
        else if (isCurrent)
            card.locationName = m_fields.currentLocationName;
        card.busy = m_fields.busy;
        // A lone character gets the plain key. Otherwise the id and the slot are added, so id
        // "abc" in slot 1 ends in "-abc-1"; the slot keeps the keys distinct even if two entries
        // share an id.
        card.imageKey = list.size() == 1 ? u"character-select-character-image"_s
                                         : u"character-select-character-image-"_s + character.id + u'-' +
                                               QString::number(i);
        // The callbacks capture copies, because `list` and the reference into it are gone once
        // this method returns.
        const QString id = character.id;
        card.onSelect = [this, id] { select(id); };
        card.onDelete = [this, character] { confirmDelete(character); };
        slots->addSlot(new CharacterSelectCard(m_clock, m_images, std::move(card)));
    }
    return slots;
}

QWidget* CharacterSelectPage::buildActionRow(QWidget* parent)
{
    auto* actions = new QWidget(parent);
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // With all three places taken there is no create button, and the start button has the row to
    // itself.
    if (characters().size() < kMaxCharacters) {
        auto* create = new ThemeButton(m_clock, u"新しいキャラクターを作成"_s, startScreenOutlinedButtonStyle(), actions);
        create->setObjectName(u"character-select-create"_s);
        create->setSymbol(Symbol::personAdd);
        create->setEnabled(!m_fields.busy);
        // Ignoring the label's own width lets the equal stretch factors split the row into two
        // equal halves, however long the texts are.
        create->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(create, &QAbstractButton::clicked, this, [this] {
            if (!m_fields.busy && m_fields.onCreateCharacter)
                m_fields.onCreateCharacter();
        });
        row->addWidget(create, 1);
    }
    auto* start = new ThemeButton(m_clock, u"このキャラクターで開始"_s, startButtonStyle(), actions);
    start->setObjectName(u"character-select-start"_s);
    start->setSymbol(Symbol::play);
    start->setBusy(m_fields.busy);
    const std::optional<CharacterModel> chosen = selectedCharacter();
    // An inactive character can be chosen and looked at but not started; startSelectedCharacter()
    // checks the same conditions again.
    start->setEnabled(!m_fields.busy && chosen && chosen->isActive);
    start->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(start, &QAbstractButton::clicked, this, [this] { startSelectedCharacter(); });
    row->addWidget(start, 1);
    return actions;
}

void CharacterSelectPage::select(const QString& characterId)
{
    if (m_fields.busy)
        return;
    // Copied before the rebuild, since characterId refers to a string held by the callback of a
    // card that the rebuild retires.
    m_selectedCharacterId = characterId;
    rebuildContent();
}

// Looks the choice up at the time of the click, so the controller receives the character's present
// data rather than what the button was built with.
void CharacterSelectPage::startSelectedCharacter()
{
    const std::optional<CharacterModel> chosen = selectedCharacter();
    if (m_fields.busy || !chosen || !chosen->isActive || !m_fields.onSelectCharacter)
        return;
    m_fields.onSelectCharacter(*chosen);
}

void CharacterSelectPage::confirmDelete(const CharacterModel& character)
{
    if (m_fields.busy)
        return;
    // The page may be destroyed or hidden while the question is open. The QPointer turns null in
    // the first case and isVisible() covers the second; either way the answer is dropped. The
    // character is captured by value, so a list replaced in the meantime does not change which one
    // is deleted.
    QPointer<CharacterSelectPage> page(this);
    showCharacterDeleteDialog(this, m_clock, character.name, [page, character](bool confirmed) {
        if (confirmed && page && page->isVisible() && page->m_fields.onDeleteCharacter)
            page->m_fields.onDeleteCharacter(character);
    });
}

void CharacterSelectPage::confirmDeleteAccount()
{
    if (m_fields.busy)
        return;
    // The total covers the characters that characters() returns, so with no list it is the live
    // character's gold alone. saturatingAdd() is used because overflow of a signed sum is
    // undefined.
    std::int64_t total = 0;
    for (const CharacterModel& character : characters())
        total = saturatingAdd(total, character.gold);
    QPointer<CharacterSelectPage> page(this);
    showAccountDeleteDialog(this, m_clock, total, [page](bool confirmed) {
        if (confirmed && page && page->isVisible() && page->m_fields.onDeleteAccount)
            page->m_fields.onDeleteAccount();
    });
}

} // namespace ov
