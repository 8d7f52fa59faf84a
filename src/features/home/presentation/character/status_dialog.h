#pragma once

#include "features/game/data/account/character_creation_models.h"
#include "features/game/data/character/character_model.h"
#include "features/game/data/craft/craft_recipe_model.h"
#include "features/game/data/quest/quest_state_model.h"
#include "features/game/data/social/profile_models.h"
#include "features/home/presentation/character/status_rules.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QStackedLayout;

namespace ov {

class AbilityStatusTab;
class CharacterAppearanceEditor;
class CharacterProfileCard;
class DialogTabBar;
class FramedDialog;
class GameClient;
class RichImageButton;
struct CharacterAppearanceEditorFields;

// The look the 画像 tab has chosen; it starts as the character's own.
struct AppearanceSelection {
    QString characterImageId;
    QString iconImageId;
    QString iconBackgroundColor;

    // The character's look, with the icon derived from the portrait when the
    // character has none, and the default colour for one not on offer.
    static AppearanceSelection of(const CharacterModel& character);
    friend bool operator==(const AppearanceSelection&, const AppearanceSelection&) = default;
};

// What the 状態 dialog was opened with: the character at that moment, shown
// while the client has none, and the creation catalogue, taken once; and the
// looks last worked out, kept while the bag and the gender they come from
// stay (most changes of the session touch neither).
struct StatusDialogState {
    CharacterModel opening;
    std::optional<CharacterCreationOptionsModel> options;
    struct Looks;
    mutable std::shared_ptr<const Looks> looks = {};
};

// Everything the tabs draw of the client: the character, the quest state
// (titles, fame), the recipes, the regions' fame, the place the profile
// names and the looks the 画像 tab offers (the catalogue's, then those of
// the fashion items in the bag). A change that leaves it equal (a room
// event, a chat line, a herb in the bag) refreshes nothing.
struct StatusDialogModel {
    CharacterModel character;
    std::optional<QuestStateModel> questState;
    QList<CraftRecipeModel> recipes;
    QList<FameRow> fameRows;
    // Empty without a location (the card says 未接続).
    QString currentLocationName;
    QList<CharacterImageOptionModel> imageOptions;
    QList<CharacterIconOptionModel> iconOptions;
    friend bool operator==(const StatusDialogModel&, const StatusDialogModel&) = default;
};

// The model as `client` sees it now.
StatusDialogModel statusDialogModel(const GameClient& client, const StatusDialogState& state);

// What the player's presses ask of the game.
struct StatusDialogActions {
    std::function<void(const QString& titleId)> selectTitle;
    std::function<void(const QString& stat)> allocateStatPoint;
    std::function<void(const AppearanceSelection& look)> changeAppearance;
    std::function<void(const QString& comment)> updateComment;
};

// The inside of the 状態 dialog: five tabs over the character's sheet,
// drawn from the model alone. A tab switch builds every tab afresh (what
// was typed and where lists were scrolled is gone); a new model brings the
// tab in view up to date in place, keeping the typed comment, the chosen
// look and an open title list.
class StatusDialog final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kContentSize{900, 560};
    static constexpr int kTabCount = 5;

    StatusDialog(const KitServices& kit, StatusDialogModel model, StatusDialogActions actions,
                 QWidget* parent = nullptr);

    // The dialog in its frame, 閉じる in the corner.
    FramedDialog* build();
    // Brings the dialog `shown` (its frame) to `model` in place.
    static void update(QWidget* shown, const StatusDialogModel& model);

    // After a change of the model.
    void setModel(StatusDialogModel model);
    const StatusDialogModel& model() const { return m_model; }
    void selectTab(int index);
    int selectedTab() const { return m_tab; }
    const AppearanceSelection& selection() const { return m_selection; }
    DialogTabBar* tabBar() const { return m_tabBar; }
    // The stacked tab contents, keyed "status-tab-content-<tab>".
    QWidget* tabContents() const { return m_contents; }

private:
    ChatCharacterProfileModel profile() const;
    CharacterAppearanceEditorFields editorFields();
    void rebuildContents();
    QWidget* buildImageTab();
    void replaceTab(int index, QWidget* tab);
    void chooseLook(const QString& id);
    void chooseColor(const QString& color);
    void saveLook();
    void appearanceChanged();
    void updateSaveButton();

    KitServices m_kit;
    StatusDialogModel m_model;
    StatusDialogActions m_actions;
    int m_tab = 0;
    AppearanceSelection m_selection;
    DialogTabBar* m_tabBar = nullptr;
    QPointer<QWidget> m_contents;
    QStackedLayout* m_stack = nullptr;
    QPointer<AbilityStatusTab> m_abilityTab;
    QPointer<CharacterAppearanceEditor> m_editor;
    QPointer<RichImageButton> m_save;
    QPointer<CharacterProfileCard> m_profileCard;

    // What the 習得済み tab was built from.
    struct LearnedInputs {
        LearnedInputs() = default;
        LearnedInputs(const CharacterModel& character, const QList<CraftRecipeModel>& recipes);
        bool sameAs(const CharacterModel& character, const QList<CraftRecipeModel>& recipes) const;

        QList<AbilityModel> abilities;
        QList<CollectionSkillModel> collectionSkills;
        QList<UnlockingSkillModel> unlockingSkills;
        QStringList recipeIds;
        QList<CraftRecipeModel> recipes;
    };
    LearnedInputs m_learnedInputs;
    QList<FameRow> m_fameRows;
};

} // namespace ov
