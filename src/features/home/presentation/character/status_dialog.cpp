#include "features/home/presentation/character/status_dialog.h"

#include "features/game/application/game_client.h"
#include "features/game/presentation/character_icon_colors.h"
#include "features/home/presentation/character/ability_status_tab.h"
#include "features/home/presentation/character/character_appearance_editor.h"
#include "features/home/presentation/character/character_options.h"
#include "features/home/presentation/character/character_profile_card.h"
#include "features/home/presentation/character/fame_status_tab.h"
#include "features/home/presentation/character/learned_status_tab.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/dialog_tab_bar.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/kit/view_state.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kStatusIcon = u"assets/images/actions/statusDetails.png"_s;
const QString kSaveImage = u"assets/images/actions/characterImage.png"_s;
constexpr int kAbilityTab = 0;
constexpr int kLearnedTab = 1;
constexpr int kImageTab = 2;
constexpr int kFameTab = 3;

const QList<DialogTab>& statusTabs()
{
    static const QList<DialogTab> kTabs{{u"status-tab-ability"_s, u"能力値"_s},
                                        {u"status-tab-learned"_s, u"習得済み"_s},
                                        {u"status-tab-image"_s, u"画像"_s},
                                        {u"status-tab-fame"_s, u"名声"_s},
                                        {u"status-tab-profile"_s, u"プロフィール"_s}};
    return kTabs;
}

} // namespace

AppearanceSelection AppearanceSelection::of(const CharacterModel& character)
{
    AppearanceSelection selection;
    selection.characterImageId = character.characterImageId;
    selection.iconImageId = character.iconImageId.isEmpty()
                                ? characterIconImageIdFor(character.gender, character.characterImageId)
                                : character.iconImageId;
    selection.iconBackgroundColor = characterIconBackgroundColors().contains(character.iconBackgroundColor)
                                        ? character.iconBackgroundColor
                                        : characterIconBackgroundColors().first();
    return selection;
}

StatusDialog::StatusDialog(const KitServices& kit, GameClient& client, CharacterModel opening,
                           std::optional<CharacterCreationOptionsModel> options, QWidget* parent)
    : QWidget(parent), m_kit(kit), m_client(&client), m_opening(std::move(opening)), m_options(std::move(options)),
      m_selection(AppearanceSelection::of(shownCharacter()))
{
    setObjectName(u"status-dialog-content"_s);
    setFont(sizedTextStyle(TextRole::bodyMedium, 20).font());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_tabBar = buildDialogTabBar([this](int index) { selectTab(index); }, m_tab, statusTabs());
    layout->addWidget(m_tabBar);
    rebuildContents();
}

FramedDialog* StatusDialog::buildFrame()
{
    return buildClosableFrame(m_kit, u"status-dialog"_s, 948,
                              new DialogHeading(m_kit, u"状態"_s, kStatusIcon, Qt::AlignVCenter),
                              sizedBox(kContentSize, this));
}

StatusDialog::Model StatusDialog::model() const
{
    Model model;
    model.character = shownCharacter();
    if (m_client) {
        model.questState = m_client->questState();
        model.recipes = m_client->craftRecipes();
        model.fameRows = fameRows(m_client->locations(), m_client->questState());
    }
    return model;
}

CharacterModel StatusDialog::shownCharacter() const
{
    if (m_client && m_client->character())
        return *m_client->character();
    return m_opening;
}

ChatCharacterProfileModel StatusDialog::profileOf(const CharacterModel& character) const
{
    ChatCharacterProfileModel profile;
    profile.name = character.name;
    profile.characterImageId = character.characterImageId;
    profile.iconImageId = character.iconImageId;
    profile.iconBackgroundColor = character.iconBackgroundColor;
    profile.battleLevel = character.battleLevel;
    profile.craftLevel = character.craftLevel;
    profile.comment = character.comment;
    if (m_client && m_client->questState())
        profile.title = m_client->questState()->selectedTitleName();
    if (m_client && m_client->location())
        profile.currentLocationName = m_client->location()->name;
    return profile;
}

CharacterAppearanceEditorFields StatusDialog::editorFields(const CharacterModel& character)
{
    CharacterAppearanceEditorFields fields;
    fields.character = character;
    fields.options = m_options;
    if (m_client)
        fields.inventoryItems = m_client->inventoryItems();
    fields.selectedCharacterImageId = m_selection.characterImageId;
    fields.selectedIconImageId = m_selection.iconImageId;
    fields.selectedIconBackgroundColor = m_selection.iconBackgroundColor;
    fields.imageCarouselKey = u"character-image-carousel-status"_s;
    fields.iconCarouselKey = u"character-icon-carousel-status"_s;
    fields.imageOptionKeyPrefix = u"character-image-option-status"_s;
    fields.iconOptionKeyPrefix = u"character-icon-option-status"_s;
    const QPointer<StatusDialog> self(this);
    fields.onCharacterImageSelected = [self](const QString& id) {
        if (self)
            self->chooseLook(id);
    };
    fields.onIconImageSelected = fields.onCharacterImageSelected;
    fields.onIconBackgroundColorSelected = [self](const QString& color) {
        if (self)
            self->chooseColor(color);
    };
    return fields;
}

void StatusDialog::selectTab(int index)
{
    if (index < 0 || index >= kTabCount || index == m_tab)
        return;
    m_tab = index;
    m_tabBar->setSelectedIndex(index);
    rebuildContents();
}

void StatusDialog::rebuildContents()
{
    const CharacterModel character = shownCharacter();
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    if (m_contents) {
        // Never from inside the contents: the tabs stand outside them.
        layout->removeWidget(m_contents);
        delete m_contents;
    }
    m_contents = new QWidget;
    m_contents->setObjectName(u"status-tab-content-"_s + QString::number(m_tab));
    m_stack = new QStackedLayout(m_contents);
    m_stack->setContentsMargins(0, 0, 0, 0);

    const QPointer<GameClient> client = m_client;
    AbilityStatusTab::Actions actions;
    actions.selectTitle = [client](const QString& id) {
        if (client)
            client->selectTitle(id);
    };
    actions.allocateStatPoint = [client](const QString& stat) {
        if (client)
            client->allocateStatPoint(stat);
    };
    m_abilityTab = new AbilityStatusTab(character, client ? client->questState() : std::nullopt, actions);
    m_stack->addWidget(m_abilityTab);
    const QList<CraftRecipeModel> recipes = client ? client->craftRecipes() : QList<CraftRecipeModel>();
    m_learnedInputs = {character, recipes};
    m_stack->addWidget(buildLearnedStatusTab(m_kit, character, recipes));
    m_stack->addWidget(buildImageTab(character));
    m_fameRows = client ? fameRows(client->locations(), client->questState()) : QList<FameRow>();
    m_stack->addWidget(buildFameStatusTab(m_fameRows));
    m_profileCard = new CharacterProfileCard(
        m_kit, profileOf(character), true,
        [client](const QString& comment) {
            if (client)
                client->updateCharacterComment(comment);
        },
        true);
    m_profileCard->setObjectName(u"status-profile-tab"_s);
    m_stack->addWidget(m_profileCard);
    m_stack->setCurrentIndex(m_tab);
    layout->addWidget(m_contents, 1);
}

QWidget* StatusDialog::buildImageTab(const CharacterModel& character)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_editor = new CharacterAppearanceEditor(m_kit.images, editorFields(character));
    layout->addWidget(m_editor);
    layout->addSpacing(12);
    RichImageButton::Options options;
    options.height = 46;
    options.iconSize = 28;
    options.emphasized = true;
    m_save = new RichImageButton(m_kit, kSaveImage, options, u"この設定を保存"_s, {}, u"status-image-save"_s);
    layout->addWidget(m_save);
    layout->addStretch(1);
    updateSaveButton();
    return verticalScrollView(u"status-image-tab"_s, column);
}

void StatusDialog::updateSaveButton()
{
    if (!m_save || !m_editor)
        return;
    const bool enabled = !m_editor->imageOptions().isEmpty() && !m_editor->iconOptions().isEmpty();
    const QPointer<StatusDialog> self(this);
    // An unchanged look is the client's to ignore; the button stays live.
    m_save->setOnPressed(enabled ? std::function<void()>([self] {
        if (self && self->m_client)
            self->m_client->changeCharacterAppearance(self->m_selection.characterImageId,
                                                      self->m_selection.iconImageId,
                                                      self->m_selection.iconBackgroundColor);
    })
                                 : std::function<void()>());
}

void StatusDialog::chooseLook(const QString& id)
{
    // Portrait and face icon change together as one set.
    m_selection.characterImageId = id;
    m_selection.iconImageId = id;
    appearanceChanged();
}

void StatusDialog::chooseColor(const QString& color)
{
    m_selection.iconBackgroundColor = color;
    appearanceChanged();
}

void StatusDialog::appearanceChanged()
{
    if (m_editor)
        m_editor->setFields(editorFields(shownCharacter()));
    updateSaveButton();
}

void StatusDialog::replaceTab(int index, QWidget* tab)
{
    QWidget* old = m_stack->widget(index);
    if (old) {
        carryViewState(old, tab);
        m_stack->removeWidget(old);
        old->deleteLater();
        old->hide();
    }
    m_stack->insertWidget(index, tab);
    m_stack->setCurrentIndex(m_tab);
}

void StatusDialog::refresh()
{
    if (!m_contents)
        return;
    // Only the tab in view follows the client: the others are built afresh
    // when the player turns to them.
    const CharacterModel character = shownCharacter();
    const QPointer<GameClient> client = m_client;
    switch (m_tab) {
    case kAbilityTab:
        if (m_abilityTab)
            m_abilityTab->update(character, client ? client->questState() : std::nullopt);
        break;
    case kLearnedTab: {
        const QList<CraftRecipeModel> recipes = client ? client->craftRecipes() : QList<CraftRecipeModel>();
        if (m_learnedInputs.sameAs(character, recipes))
            break;
        m_learnedInputs = {character, recipes};
        replaceTab(kLearnedTab, buildLearnedStatusTab(m_kit, character, recipes));
        break;
    }
    case kImageTab:
        if (m_editor)
            m_editor->setFields(editorFields(character));
        updateSaveButton();
        break;
    case kFameTab: {
        QList<FameRow> rows = client ? fameRows(client->locations(), client->questState()) : QList<FameRow>();
        if (rows == m_fameRows)
            break;
        m_fameRows = rows;
        replaceTab(kFameTab, buildFameStatusTab(rows));
        break;
    }
    default:
        if (m_profileCard)
            m_profileCard->setProfile(profileOf(character));
        break;
    }
}

bool StatusDialog::LearnedInputs::sameAs(const CharacterModel& character, const QList<CraftRecipeModel>& list) const
{
    // A new character record or recipe list brings new lists; holding the
    // old ones keeps their storage from being reused meanwhile.
    return abilities.isSharedWith(character.learnedAbilities)
           && collectionSkills.isSharedWith(character.collectionSkills)
           && unlockingSkills.isSharedWith(character.unlockingSkills)
           && recipeIds.isSharedWith(character.learnedRecipeIds) && recipes.isSharedWith(list);
}

StatusDialog::LearnedInputs::LearnedInputs(const CharacterModel& character, const QList<CraftRecipeModel>& list)
    : abilities(character.learnedAbilities), collectionSkills(character.collectionSkills),
      unlockingSkills(character.unlockingSkills), recipeIds(character.learnedRecipeIds), recipes(list)
{
}

} // namespace ov
