/*
 * Runs character creation as a three-step wizard and holds the player's choices itself, so a step
 * widget can be replaced without losing them. What a step reports lands in methods that change
 * this state and then call rebuild, which pushes it back into the shown step and the buttons. A
 * name has to pass a check, started when its field loses the focus, before the wizard moves on.
 * The answer may come late, so a generation counter decides whether it still applies. The last
 * step ends in submit, which hands the collected data to the owner's callback.
 */
#include "app/character_create_page.h"

#include "app/character_create_abilities_step.h"
#include "app/character_create_appearance_step.h"
#include "app/character_create_identity_step.h"
#include "app/character_create_step_progress.h"
#include "app/onboarding_panel.h"
#include "app/plain_label.h"
#include "app/stage_switcher.h"
#include "app/town_background.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/theme_button.h"
#include "features/game/data/account/character_name_rule.h"
#include "features/game/presentation/game_image_source.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kLogoutImage = u"assets/images/actions/logout.png"_s;
const QString kInvalidNameText = u"使用できない文字が含まれています"_s;
const QString kForbiddenNameText = u"この名前には使用できない語句が含まれています"_s;
const QString kNameCheckFailedText = u"名前を確認できませんでした。通信状態を確認してください"_s;
const QMargins kPanelOuterPadding(14, 14, 14, 14);
const QMargins kPanelInnerPadding(10, 10, 10, 10);
constexpr double kTitlePixels = 36;

// The panel's card at most 1120 x 740, centred, 24 from the sides and 8 from
// top and bottom; its shadow may reach past those margins.
class PanelArea final : public QWidget {
public:
    PanelArea(OnboardingPanel* panel, QWidget* parent) : QWidget(parent), m_panel(panel)
    {
        panel->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The lower bound of 0 keeps a tiny area from giving a negative size. An area of 1400 x
        // 900 puts a card of 1120 x 740 at (140, 80); one of 1000 x 700 puts a card of 952 x 684
        // at (24, 8).
        const int width = std::clamp(this->width() - 2 * CharacterCreatePage::kSideMargin, 0,
                                     CharacterCreatePage::kMaxPanelWidth);
        const int height = std::clamp(this->height() - 2 * CharacterCreatePage::kTopMargin, 0,
                                      CharacterCreatePage::kMaxPanelHeight);
        const QRect card((this->width() - width) / 2, (this->height() - height) / 2, width, height);
        const int shadow = OnboardingPanel::kShadowMargin;
        // The panel widget is larger than its card by the shadow margin on each side, so it is
        // grown here for the card itself to land on the computed rectangle.
        m_panel->setGeometry(card.adjusted(-shadow, -shadow, shadow, shadow));
    }

private:
    OnboardingPanel* m_panel;
};

// The built-in options stand in only when the catalogue offers none at all. A catalogue that lists
// options for another gender but not for this one gives an empty list, which callers have to
// expect.
template <typename Option>
QList<Option> ofGender(const QList<Option>& offered, const QList<Option>& builtIn, const QString& gender)
{
    QList<Option> kept;
    for (const Option& option : offered.isEmpty() ? builtIn : offered) {
        if (option.gender == gender)
            kept.append(option);
    }
    return kept;
}

template <typename Option>
bool offers(const QList<Option>& options, const QString& id)
{
    return std::any_of(options.cbegin(), options.cend(), [&id](const Option& option) { return option.id == id; });
}

} // namespace

CharacterCreatePage::CharacterCreatePage(Clock& clock, const GameImageSource& images,
                                         CharacterCreatePageFields fields, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_images(images), m_fields(std::move(fields))
{
    setObjectName(u"character-create-page"_s);
    // A catalogue without genders or without a pair for the first gender
    // leaves these empty: the wizard shows, and cannot be completed.
    if (!m_fields.options.genders.isEmpty())
        m_gender = m_fields.options.genders.first().id;
    // Needs m_gender to be set first, since imagesForGender and iconsForGender filter by it.
    if (const auto portraits = imagesForGender(); !portraits.isEmpty())
        m_characterImageId = portraits.first().id;
    if (const auto icons = iconsForGender(); !icons.isEmpty())
        m_iconImageId = icons.first().id;
    m_iconBackgroundColor = kInitialIconBackgroundColor;
    if (!m_fields.options.startingLocations.isEmpty())
        m_startLocationId = m_fields.options.startingLocations.first().id;
    for (const QString& key : kStatKeys)
        m_stats.append({key, 0});

    auto* body = new QWidget;
    body->setObjectName(u"character-create-onboarding-panel-body"_s);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSectionGap);
    column->addWidget(buildHeader(body));
    column->addWidget(buildStepProgress(body));
    m_content = new StageSwitcher(clock, kStepFade, std::nullopt, body);
    m_content->setObjectName(u"character-create-step-content"_s);
    column->addWidget(m_content, 1);
    column->addWidget(buildNavigation(body));

    auto* panel = new OnboardingPanel(body, kPanelOuterPadding, kPanelInnerPadding);
    panel->setObjectName(u"character-create-onboarding-panel"_s);
    auto* area = new PanelArea(panel, nullptr);
    auto* background = new TownBackground(images, area, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(background);
    // Comes last because rebuild uses the buttons, the progress display and the switcher that the
    // calls above create.
    rebuild();
}

CharacterCreatePage::~CharacterCreatePage() = default;

// The player's choices and a running name check survive new fields. The portrait and icon are not
// picked again for a changed catalogue; hasValidAppearance tests them against the lists as they
// are now.
void CharacterCreatePage::setFields(CharacterCreatePageFields fields)
{
    m_fields = std::move(fields);
    rebuild();
}

QList<CharacterImageOptionModel> CharacterCreatePage::imagesForGender() const
{
    return ofGender(m_fields.options.characterImages, builtInCharacterImageOptions(), m_gender);
}

QList<CharacterIconOptionModel> CharacterCreatePage::iconsForGender() const
{
    return ofGender(m_fields.options.iconImages, builtInCharacterIconOptions(), m_gender);
}

std::int64_t CharacterCreatePage::allocatedPoints() const
{
    // Summed in 64 bits, so adding up the int values cannot overflow.
    std::int64_t sum = 0;
    for (const auto& [key, value] : m_stats)
        sum += value;
    return sum;
}

// A key without an entry reads as 0. This matches changeStat, where such a key gets its entry with
// the first accepted change.
int CharacterCreatePage::statValue(const QString& key) const
{
    for (const auto& [stat, value] : m_stats) {
        if (stat == key)
            return value;
    }
    return 0;
}

// Portrait and icon form a pair under one id, so the ids must be equal and the id must be offered
// in both lists. One that is present among the portraits but missing from the icons fails, and so
// does a leftover id that the current gender does not offer.
bool CharacterCreatePage::hasValidAppearance() const
{
    return m_characterImageId == m_iconImageId && offers(imagesForGender(), m_characterImageId)
           && offers(iconsForGender(), m_iconImageId);
}

// The name is tested on every step, not just the first. m_checkedName is filled only when an
// answer has arrived, so a well-formed but unchecked name does not pass. A forbidden name is
// recorded there as well, which is why its flag has to be tested separately.
bool CharacterCreatePage::canContinue() const
{
    const QString name = trimmedName();
    if (!isValidCharacterName(name) || m_isCheckingName || m_nameForbidden || m_nameCheckFailed
        || m_checkedName != name)
        return false;
    switch (m_step) {
    case CharacterCreationStep::identity:
        return true;
    case CharacterCreationStep::appearance:
        return hasValidAppearance();
    case CharacterCreationStep::abilities:
        // The points have to be spent exactly: with 10 to give, 9 allocated still blocks the
        // wizard.
        return allocatedPoints() == m_fields.options.abilityPoints && !m_startLocationId.isEmpty();
    }
    return false;
}

QString CharacterCreatePage::trimmedName() const
{
    return m_nameText.trimmed();
}

// The methods that set these flags leave at most one of them true, so the order of the tests hides
// no second message. While a check is running all three are false and no error shows.
std::optional<QString> CharacterCreatePage::nameErrorText() const
{
    if (m_nameInvalid)
        return kInvalidNameText;
    if (m_nameForbidden)
        return kForbiddenNameText;
    if (m_nameCheckFailed)
        return kNameCheckFailedText;
    return std::nullopt;
}

// An edit drops everything known about the previous text. Raising the generation makes an answer
// still on its way stale, and clearing m_checkedName keeps the continue button off until the new
// text has been checked. No check starts here; that waits until the field loses the focus.
void CharacterCreatePage::onNameChanged(const QString& text)
{
    m_nameText = text;
    ++m_nameCheckGeneration;
    m_checkedName.clear();
    m_isCheckingName = false;
    m_nameInvalid = false;
    m_nameForbidden = false;
    m_nameCheckFailed = false;
    rebuild();
}

void CharacterCreatePage::onNameFocusChanged(bool focused)
{
    if (!focused)
        checkCurrentCharacterName();
}

// Settles the name on the spot where it can: an empty one shows no error, a malformed one is
// marked invalid. Otherwise it asks onCheckName and stores the answer when that arrives. The name
// is passed on trimmed, so surrounding spaces never count.
void CharacterCreatePage::checkCurrentCharacterName()
{
    const QString name = trimmedName();
    // Raised even when the name is settled without asking, so that an older answer cannot
    // overwrite that result.
    const int generation = ++m_nameCheckGeneration;
    m_nameForbidden = false;
    if (name.isEmpty() || !isValidCharacterName(name) || !m_fields.onCheckName) {
        m_checkedName.clear();
        m_isCheckingName = false;
        m_nameInvalid = !name.isEmpty() && !isValidCharacterName(name);
        // Without anyone to ask, a well-formed name cannot be confirmed.
        m_nameCheckFailed = !name.isEmpty() && !m_nameInvalid;
        rebuild();
        return;
    }
    m_isCheckingName = true;
    m_nameInvalid = false;
    m_nameCheckFailed = false;
    // Shown before the request goes out, so the hint reads as checking and the continue button is
    // off while the answer is pending.
    rebuild();
    // Only the newest check, for the text still in the field, may change
    // what the page says about the name.
    m_fields.onCheckName(name).then(this, [this, generation, name](Result<bool> answer) {
        if (generation != m_nameCheckGeneration || trimmedName() != name)
            return;
        m_isCheckingName = false;
        m_nameInvalid = false;
        if (answer.hasValue()) {
            m_checkedName = name;
            // A true answer marks the name as forbidden; false is the one that lets it pass.
            m_nameForbidden = answer.get();
            m_nameCheckFailed = false;
        } else {
            m_checkedName.clear();
            m_nameForbidden = false;
            m_nameCheckFailed = true;
        }
        rebuild();
    });
}

// Ignores an id that the catalogue does not list. The appearance goes back to the first option of
// the gender, even when that gender was already chosen. Both ids are taken from one option because
// hasValidAppearance wants them equal; icons are consulted only when there are no portraits. With
// neither, the old ids stay, but cannot pass, since the empty lists offer nothing.
void CharacterCreatePage::changeGender(const QString& genderId)
{
    const bool listed = std::any_of(m_fields.options.genders.cbegin(), m_fields.options.genders.cend(),
                                    [&genderId](const CharacterGenderOptionModel& g) { return g.id == genderId; });
    if (genderId.isEmpty() || !listed)
        return;
    m_gender = genderId;
    if (const auto images = imagesForGender(); !images.isEmpty()) {
        m_characterImageId = images.first().id;
        m_iconImageId = images.first().id;
    } else if (const auto icons = iconsForGender(); !icons.isEmpty()) {
        m_characterImageId = icons.first().id;
        m_iconImageId = icons.first().id;
    }
    rebuild();
}

// Setting both ids keeps the pair equal, whichever of the two strips the choice came from.
void CharacterCreatePage::chooseAppearance(const QString& id)
{
    m_characterImageId = id;
    m_iconImageId = id;
    rebuild();
}

void CharacterCreatePage::chooseIconBackgroundColor(const QString& colorText)
{
    m_iconBackgroundColor = colorText;
    rebuild();
}

void CharacterCreatePage::chooseStartLocation(const QString& locationId)
{
    if (locationId.isEmpty())
        return;
    m_startLocationId = locationId;
    rebuild();
}

void CharacterCreatePage::changeStat(const QString& statKey, int change)
{
    // changedStatValue gets the stat's value, the wanted change, the points spent so far and the
    // allowance. When it gives no value, the stat stays as it is and nothing is rebuilt.
    const std::optional<int> changed =
        changedStatValue(statValue(statKey), change, allocatedPoints(), m_fields.options.abilityPoints);
    if (!changed)
        return;
    const auto stat = std::find_if(m_stats.begin(), m_stats.end(), [&statKey](const std::pair<QString, int>& entry) {
        return entry.first == statKey;
    });
    if (stat == m_stats.end())
        m_stats.append({statKey, *changed});
    else
        stat->second = *changed;
    rebuild();
}

void CharacterCreatePage::goToNextStep()
{
    // The method has its own guard, so a call that does not come through the button keeps to the
    // same rules.
    if (m_fields.busy || !canContinue())
        return;
    switch (m_step) {
    case CharacterCreationStep::identity:
        m_step = CharacterCreationStep::appearance;
        break;
    case CharacterCreationStep::appearance:
        m_step = CharacterCreationStep::abilities;
        break;
    case CharacterCreationStep::abilities:
        // Handing over the data changes nothing on the page, so this case returns without a
        // rebuild.
        submit();
        return;
    }
    rebuild();
}

// Going back does not ask for canContinue, so a player can always return to change an earlier
// entry unless the page is busy. The entries are still there, because the page holds them and not
// the steps.
void CharacterCreatePage::goToPreviousStep()
{
    if (m_fields.busy || m_step == CharacterCreationStep::identity)
        return;
    m_step = m_step == CharacterCreationStep::abilities ? CharacterCreationStep::appearance
                                                        : CharacterCreationStep::identity;
    rebuild();
}

void CharacterCreatePage::submit()
{
    // On the abilities step canContinue no longer looks at the appearance, and setFields may have
    // changed the offered options since that step was passed, so the pair is tested once more
    // here.
    if (!canContinue() || !hasValidAppearance() || !m_fields.onSubmit)
        return;
    CharacterCreationData data;
    data.name = trimmedName();
    data.gender = m_gender;
    data.characterImageId = m_characterImageId;
    data.iconImageId = m_iconImageId;
    data.iconBackgroundColor = m_iconBackgroundColor;
    data.strength = statValue(u"strength"_s);
    data.agility = statValue(u"agility"_s);
    data.intelligence = statValue(u"intelligence"_s);
    data.dexterity = statValue(u"dexterity"_s);
    data.startLocationId = m_startLocationId;
    m_fields.onSubmit(data);
}

QWidget* CharacterCreatePage::buildHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSectionGap);
    const QColor text = onboardingTheme().textColor.value_or(onboardingTheme().colors.onSurface);
    row->addWidget(plainLabel(u"キャラクターメイク"_s, kleeOneStyle(kTitlePixels, text, QFont::Bold),
                              u"character-create-title"_s, header),
                   1);
    m_logout = new ThemeButton(m_clock, u"ログアウト"_s, onboardingBackButtonStyle(), header);
    m_logout->setObjectName(u"character-create-logout"_s);
    m_logout->setLeadingImage(m_images.image(kLogoutImage));
    // Reads m_fields at the moment of the click, so the busy flag and the callback are those of
    // the latest setFields, not those present when the button was built.
    connect(m_logout, &QAbstractButton::clicked, this, [this] {
        if (!m_fields.busy && m_fields.onLogout)
            m_fields.onLogout();
    });
    row->addWidget(m_logout);
    return header;
}

QWidget* CharacterCreatePage::buildStepProgress(QWidget* parent)
{
    m_progress = new CharacterCreateStepProgress(m_clock, int(m_step), parent);
    return m_progress;
}

QWidget* CharacterCreatePage::buildNavigation(QWidget* parent)
{
    auto* navigation = new QWidget(parent);
    auto* row = new QHBoxLayout(navigation);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSectionGap);
    m_back = new ThemeButton(m_clock, u"戻る"_s, onboardingBackButtonStyle(), navigation);
    m_back->setSymbol(Symbol::arrowBack);
    // The button has two jobs: on the later steps it goes back by one, and on the first it leaves
    // the wizard through onBack, if the owner gave one.
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        if (m_fields.busy)
            return;
        if (m_step != CharacterCreationStep::identity)
            goToPreviousStep();
        else if (m_fields.onBack)
            m_fields.onBack();
    });
    row->addWidget(m_back);
    row->addStretch(1);
    m_continue = new ThemeButton(m_clock, u"次へ"_s, onboardingPrimaryButtonStyle(), navigation);
    m_continue->setObjectName(u"character-create-continue-button"_s);
    m_continue->setSymbol(Symbol::arrowForward);
    connect(m_continue, &QAbstractButton::clicked, this, &CharacterCreatePage::goToNextStep);
    row->addWidget(m_continue);
    return navigation;
}

// Gathers the state into the fields of the current step. If shown is already a step of that type,
// it is updated in place and returned, so what the widget itself holds, such as the scroll
// position of the strips, survives a rebuild. With null the cast gives null too, and a new widget
// without a parent is made for the caller to hand to the switcher.
QWidget* CharacterCreatePage::buildStepContent(QWidget* shown)
{
    switch (m_step) {
    case CharacterCreationStep::identity: {
        CharacterCreateIdentityFields fields;
        fields.name = m_nameText;
        fields.errorText = nameErrorText();
        fields.checkingName = m_isCheckingName;
        fields.genders = m_fields.options.genders;
        fields.gender = m_gender;
        if (auto* step = qobject_cast<CharacterCreateIdentityStep*>(shown)) {
            step->setFields(std::move(fields));
            return step;
        }
        auto* step = new CharacterCreateIdentityStep(std::move(fields));
        // The step on its way out during the cross-fade may still give up
        // the focus; only the shown one speaks for the name.
        const auto current = [this, step] {
            return m_step == CharacterCreationStep::identity && m_content->currentPage() == step;
        };
        connect(step, &CharacterCreateIdentityStep::nameEdited, this, [this, current](const QString& text) {
            if (current())
                onNameChanged(text);
        });
        connect(step, &CharacterCreateIdentityStep::nameFocusLost, this, [this, current] {
            if (current())
                onNameFocusChanged(false);
        });
        connect(step, &CharacterCreateIdentityStep::genderChosen, this, [this](const QString& id) {
            changeGender(id);
        });
        return step;
    }
    case CharacterCreationStep::appearance: {
        CharacterAppearanceStepFields fields;
        fields.images = imagesForGender();
        fields.icons = iconsForGender();
        fields.colors = offeredIconBackgroundColors(m_fields.options.iconBackgroundColors);
        fields.characterImageId = m_characterImageId;
        fields.iconImageId = m_iconImageId;
        fields.iconBackgroundColor = m_iconBackgroundColor;
        fields.onChooseAppearance = [this](const QString& id) { chooseAppearance(id); };
        fields.onChooseColor = [this](const QString& text) { chooseIconBackgroundColor(text); };
        if (auto* step = qobject_cast<CharacterCreateAppearanceStep*>(shown)) {
            step->setFields(std::move(fields));
            return step;
        }
        return new CharacterCreateAppearanceStep(m_images, std::move(fields));
    }
    case CharacterCreationStep::abilities: {
        CharacterAbilitiesStepFields fields;
        // as_const keeps the range loop from detaching the implicitly shared list.
        for (const auto& [key, value] : std::as_const(m_stats))
            fields.stats.insert(key, value);
        fields.abilityPoints = m_fields.options.abilityPoints;
        fields.startingLocations = m_fields.options.startingLocations;
        fields.startLocationId = m_startLocationId;
        fields.busy = m_fields.busy;
        fields.onChangeStat = [this](const QString& key, int change) { changeStat(key, change); };
        fields.onChooseLocation = [this](const QString& id) { chooseStartLocation(id); };
        if (auto* step = qobject_cast<CharacterCreateAbilitiesStep*>(shown)) {
            step->setFields(std::move(fields));
            return step;
        }
        return new CharacterCreateAbilitiesStep(m_clock, std::move(fields));
    }
    }
    return shown;
}

// Carries the state into the widgets. Methods that change the state call it afterwards; without
// that call the buttons and the shown step would keep the old values.
void CharacterCreatePage::rebuild()
{
    const bool busy = m_fields.busy;
    m_logout->setEnabled(!busy);
    m_progress->setCurrentIndex(int(m_step));
    const int key = int(m_step);
    // While the step stays the same, its widget is updated rather than replaced. A keystroke takes
    // this path: nameEdited, onNameChanged, rebuild, then setFields with the text the field
    // already has, so the field is not written to while the player types.
    if (m_content->currentKey() == key)
        buildStepContent(m_content->currentPage());
    else
        m_content->switchTo(key, buildStepContent(nullptr));

    const bool first = m_step == CharacterCreationStep::identity;
    // The object name follows the button's present job, so a lookup by name finds it only under
    // the one that applies to the current step.
    m_back->setObjectName(first ? u"character-create-back-button"_s : u"character-create-previous-button"_s);
    m_back->setEnabled(!busy);
    m_continue->setText(m_step == CharacterCreationStep::abilities ? u"この内容で作成"_s : u"次へ"_s);
    m_continue->setBusy(busy);
    m_continue->setEnabled(!busy && canContinue());
}

} // namespace ov
