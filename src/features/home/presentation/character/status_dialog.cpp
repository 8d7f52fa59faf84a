/*
 * Runs the five-page status dialog: ability values, learned things, look, fame and profile.
 * statusDialogModel gathers the client's state into a value, the constructor builds the tab bar,
 * and rebuildContents builds the stacked pages. A later model arrives through update() and
 * setModel(), which refresh only the page in view; selectTab() builds all pages again from the
 * stored model, so a page is up to date when the player turns to it. The look being edited lives
 * in m_selection, apart from the model, and so outlasts both tab changes and new models.
 */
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
#include "features/home/presentation/kit/guarded_call.h"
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
// These numbers must match the order of statusTabs() and of the addWidget calls in
// rebuildContents. The profile page, index 4, has no constant and is handled by the default branch
// of setModel.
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

// Fills gaps in the record so that the editor starts from a usable choice: an empty icon id is
// worked out from gender and portrait, and an unlisted background colour becomes the first listed
// one. The colour list must not be empty, as first() requires an element.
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

// What the looks on offer were worked out from: the same bag (the same
// list) and the same gender.
struct StatusDialogState::Looks {
    // Held as a list of its own so that isSharedWith can tell the bag used last time from a new
    // one.
    RecordList<InventoryItemModel> bag;
    QString gender;
    QList<CharacterImageOptionModel> images;
    QList<CharacterIconOptionModel> icons;
};

// `state` is const, yet its `looks` is written here: it is a cache that spares working out the
// looks again on each call.
StatusDialogModel statusDialogModel(const GameClient& client, const StatusDialogState& state)
{
    StatusDialogModel model;
    model.character = client.character() ? *client.character() : state.opening;
    model.questState = client.questState();
    model.recipes = client.craftRecipes();
    model.fameRows = fameRows(client.locations(), client.questState());
    if (client.location())
        model.currentLocationName = client.location()->name;
    const RecordList<InventoryItemModel>& bag = client.inventoryItems();
    // Works the looks out on the first call and after a change of bag or gender. If the two
    // functions below come to depend on anything else that changes, it has to join this test, or
    // the old looks stay on offer.
    if (!state.looks || !state.looks->bag.isSharedWith(bag) || state.looks->gender != model.character.gender) {
        state.looks = std::make_shared<const StatusDialogState::Looks>(StatusDialogState::Looks{
            bag, model.character.gender, availableCharacterImages(model.character, state.options, bag),
            availableCharacterIcons(model.character, state.options, bag)});
    }
    model.imageOptions = state.looks->images;
    model.iconOptions = state.looks->icons;
    return model;
}

// m_selection is read from m_model, not from the `model` parameter, which has been moved from by
// then. This needs m_model to be declared before m_selection in the class, since members are
// initialized in that order.
StatusDialog::StatusDialog(const KitServices& kit, StatusDialogModel model, StatusDialogActions actions,
                           QWidget* parent)
    : QWidget(parent), m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions)),
      m_selection(AppearanceSelection::of(m_model.character))
{
    setObjectName(u"status-dialog-content"_s);
    setFont(sizedTextStyle(TextRole::bodyMedium, 20).font());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The callback can hold a plain `this` because the bar becomes a child of this widget on the
    // next line and is destroyed with it.
    m_tabBar = buildDialogTabBar([this](int index) { selectTab(index); }, m_tab, statusTabs());
    layout->addWidget(m_tabBar);
    rebuildContents();
}

// Puts this very widget into the frame instead of making new contents, so it is meant for one
// call: a widget has one parent, and a second frame would take it from the first.
FramedDialog* StatusDialog::build()
{
    return buildClosableFrame(m_kit, u"status-dialog"_s, 948,
                              new DialogHeading(m_kit, u"状態"_s, kStatusIcon, Qt::AlignVCenter),
                              sizedBox(kContentSize, this));
}

// Finds the dialog by type anywhere below `shown`. Nothing happens when `shown` is null or holds
// no StatusDialog.
void StatusDialog::update(QWidget* shown, const StatusDialogModel& model)
{
    if (auto* dialog = shown ? shown->findChild<StatusDialog*>() : nullptr)
        dialog->setModel(model);
}

// Takes the look from the character, not from m_selection, so a choice that is not saved does not
// appear on the profile page. Without a quest state the title keeps its default.
ChatCharacterProfileModel StatusDialog::profile() const
{
    const CharacterModel& character = m_model.character;
    ChatCharacterProfileModel profile;
    profile.name = character.name;
    profile.characterImageId = character.characterImageId;
    profile.iconImageId = character.iconImageId;
    profile.iconBackgroundColor = character.iconBackgroundColor;
    profile.battleLevel = character.battleLevel;
    profile.craftLevel = character.craftLevel;
    profile.comment = character.comment;
    if (m_model.questState)
        profile.title = m_model.questState->selectedTitleName();
    profile.currentLocationName = m_model.currentLocationName;
    return profile;
}

// Joins the options of the latest model with the player's current choice, so that passing new
// fields to the editor does not undo that choice.
CharacterAppearanceEditorFields StatusDialog::editorFields()
{
    CharacterAppearanceEditorFields fields;
    fields.imageOptions = m_model.imageOptions;
    fields.iconOptions = m_model.iconOptions;
    fields.selectedCharacterImageId = m_selection.characterImageId;
    fields.selectedIconImageId = m_selection.iconImageId;
    fields.selectedIconBackgroundColor = m_selection.iconBackgroundColor;
    fields.imageCarouselKey = u"character-image-carousel-status"_s;
    fields.iconCarouselKey = u"character-icon-carousel-status"_s;
    fields.imageOptionKeyPrefix = u"character-image-option-status"_s;
    fields.iconOptionKeyPrefix = u"character-icon-option-status"_s;
    // Both carousels share one handler, as picking in either sets portrait and icon together.
    fields.onCharacterImageSelected = guardedCall(this, &StatusDialog::chooseLook);
    fields.onIconImageSelected = fields.onCharacterImageSelected;
    fields.onIconBackgroundColorSelected = guardedCall(this, &StatusDialog::chooseColor);
    return fields;
}

// Pressing the open tab again is ignored, because a rebuild would throw away its scroll position.
// m_tab has to be set before rebuildContents, which reads it to name the contents and pick the
// page.
void StatusDialog::selectTab(int index)
{
    if (index < 0 || index >= kTabCount || index == m_tab)
        return;
    m_tab = index;
    m_tabBar->setSelectedIndex(index);
    rebuildContents();
}

// Builds all five pages, not only the one in view. Deleting the old m_contents takes its pages
// along, so m_stack, m_abilityTab, m_editor, m_save and m_profileCard are all set again before
// this returns; a new member pointing into a page needs the same.
void StatusDialog::rebuildContents()
{
    const CharacterModel& character = m_model.character;
    // The cast relies on the constructor having given this widget a QVBoxLayout.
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

    m_abilityTab = new AbilityStatusTab(character, m_model.questState,
                                        {m_actions.selectTitle, m_actions.allocateStatPoint});
    m_stack->addWidget(m_abilityTab);
    // Remembers what the page is built from, as m_fameRows does below. setModel compares against
    // these to decide whether a page needs replacing, so they must be set together with the page.
    m_learnedInputs = {character, m_model.recipes};
    m_stack->addWidget(buildLearnedStatusTab(m_kit, character, m_model.recipes));
    m_stack->addWidget(buildImageTab());
    m_fameRows = m_model.fameRows;
    m_stack->addWidget(buildFameStatusTab(m_fameRows));
    m_profileCard = new CharacterProfileCard(m_kit, profile(), true, m_actions.updateComment, true);
    m_profileCard->setObjectName(u"status-profile-tab"_s);
    m_stack->addWidget(m_profileCard);
    // Comes after the pages are added: a stacked layout makes its first page current, and an index
    // without a page has no effect.
    m_stack->setCurrentIndex(m_tab);
    layout->addWidget(m_contents, 1);
}

QWidget* StatusDialog::buildImageTab()
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_editor = new CharacterAppearanceEditor(m_kit.images, editorFields());
    layout->addWidget(m_editor);
    layout->addSpacing(12);
    RichImageButton::Options options;
    options.emphasized = true;
    m_save = new RichImageButton(m_kit, kSaveImage, options, u"この設定を保存"_s, {}, u"status-image-save"_s);
    layout->addWidget(m_save);
    layout->addStretch(1);
    // The button was made with no handler; this call gives it one if there are looks to choose
    // from, and needs m_save to be set already.
    updateSaveButton();
    return verticalScrollView(u"status-image-tab"_s, column);
}

void StatusDialog::updateSaveButton()
{
    if (!m_save)
        return;
    // Both lists are needed: with three portraits but no icon the handler is empty. This is worked
    // out again after each model, since the options can change while the page is open.
    const bool enabled = !m_model.imageOptions.isEmpty() && !m_model.iconOptions.isEmpty();
    // An unchanged look is the client's to ignore; the button stays live.
    m_save->setOnPressed(enabled ? guardedCall(this, &StatusDialog::saveLook) : std::function<void()>());
}

// Only hands the choice over. The model keeps the old look until the client's change comes back
// through setModel.
void StatusDialog::saveLook()
{
    if (m_actions.changeAppearance)
        m_actions.changeAppearance(m_selection);
}

void StatusDialog::chooseLook(const QString& id)
{
    // Portrait and face icon change together as one set.
    m_selection.characterImageId = id;
    // Replaces an icon that differed before: from portrait a with icon b, picking c gives c for
    // both.
    m_selection.iconImageId = id;
    appearanceChanged();
}

void StatusDialog::chooseColor(const QString& color)
{
    m_selection.iconBackgroundColor = color;
    appearanceChanged();
}

// Runs after a choice and after a new model. The editor is given new fields instead of being
// rebuilt, and m_selection is not read from the character again, so an unsaved choice survives a
// client update.
void StatusDialog::appearanceChanged()
{
    if (m_editor)
        m_editor->setFields(editorFields());
    updateSaveButton();
}

void StatusDialog::replaceTab(int index, QWidget* tab)
{
    QWidget* old = m_stack->widget(index);
    if (old) {
        // Has to come first, while the old page is still whole and can pass its view state on.
        carryViewState(old, tab);
        m_stack->removeWidget(old);
        // Deletion waits for the event loop, so a handler of the old page that is still running
        // can finish. Taken out of the layout, the page is still a child of the contents, and
        // hiding it keeps it off the screen until then.
        old->deleteLater();
        old->hide();
    }
    m_stack->insertWidget(index, tab);
    // Taking out the page in view makes a neighbour current, so the index is set again once the
    // new page is back in its place.
    m_stack->setCurrentIndex(m_tab);
}

// The model is stored whichever page is open, which is what lets selectTab build the others from
// the latest data.
void StatusDialog::setModel(StatusDialogModel model)
{
    m_model = std::move(model);
    if (!m_contents)
        return;
    // Only the tab in view follows the model: the others are built afresh
    // when the player turns to them.
    const CharacterModel& character = m_model.character;
    switch (m_tab) {
    case kAbilityTab:
        if (m_abilityTab)
            m_abilityTab->update(character, m_model.questState);
        break;
    case kLearnedTab:
        // When the lists are still the same ones, the page is left alone and its rows are not
        // built again.
        if (m_learnedInputs.sameAs(character, m_model.recipes))
            break;
        m_learnedInputs = {character, m_model.recipes};
        replaceTab(kLearnedTab, buildLearnedStatusTab(m_kit, character, m_model.recipes));
        break;
    case kImageTab:
        appearanceChanged();
        break;
    case kFameTab:
        // Fame rows are worked out anew for each model, so they are compared by value and not by
        // shared storage.
        if (m_model.fameRows == m_fameRows)
            break;
        m_fameRows = m_model.fameRows;
        replaceTab(kFameTab, buildFameStatusTab(m_fameRows));
        break;
    default:
        if (m_profileCard)
            m_profileCard->setProfile(profile());
        break;
    }
}

// Compares storage, not contents, so the cost does not grow with the lists. Equal lists in
// different storage count as changed, which costs no more than one needless rebuild.
bool StatusDialog::LearnedInputs::sameAs(const CharacterModel& character, const QList<CraftRecipeModel>& list) const
{
    // A new character record or recipe list brings new lists; holding the
    // old ones keeps their storage from being reused meanwhile.
    return abilities.isSharedWith(character.learnedAbilities)
           && collectionSkills.isSharedWith(character.collectionSkills)
           && unlockingSkills.isSharedWith(character.unlockingSkills)
           && recipeIds.isSharedWith(character.learnedRecipeIds) && recipes.isSharedWith(list);
}

// Holds only the lists the learned page is built from. Another list shown there has to be added
// both here and in sameAs, or its changes would not reach the open page.
StatusDialog::LearnedInputs::LearnedInputs(const CharacterModel& character, const QList<CraftRecipeModel>& list)
    : abilities(character.learnedAbilities), collectionSkills(character.collectionSkills),
      unlockingSkills(character.unlockingSkills), recipeIds(character.learnedRecipeIds), recipes(list)
{
}

} // namespace ov
