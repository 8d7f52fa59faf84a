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

// The inside of the 状態 dialog: five tabs over the character's sheet, a
// live view of the client. A tab switch builds every tab afresh (what was
// typed and where lists were scrolled is gone); a change of the client
// brings the tabs up to date in place, keeping the typed comment, the
// chosen look and an open title list. It falls back to the character it
// was opened with while the client has none.
class StatusDialog final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kContentSize{900, 560};
    static constexpr int kTabCount = 5;

    StatusDialog(const KitServices& kit, GameClient& client, CharacterModel opening,
                 std::optional<CharacterCreationOptionsModel> options, QWidget* parent = nullptr);

    // What the tabs show of the client: the character (the opening one while
    // the client has none), the quest state, the recipes and the regions'
    // fame. A change that leaves it equal (a room event, a chat line)
    // refreshes nothing.
    struct Model {
        CharacterModel character;
        std::optional<QuestStateModel> questState;
        QList<CraftRecipeModel> recipes;
        QList<FameRow> fameRows;
        friend bool operator==(const Model&, const Model&) = default;
    };
    Model model() const;

    // The dialog in its frame, 閉じる in the corner.
    FramedDialog* buildFrame();

    // After a change of the model.
    void refresh();
    void selectTab(int index);
    int selectedTab() const { return m_tab; }
    const AppearanceSelection& selection() const { return m_selection; }
    DialogTabBar* tabBar() const { return m_tabBar; }
    // The stacked tab contents, keyed "status-tab-content-<tab>".
    QWidget* tabContents() const { return m_contents; }

private:
    CharacterModel shownCharacter() const;
    ChatCharacterProfileModel profileOf(const CharacterModel& character) const;
    CharacterAppearanceEditorFields editorFields(const CharacterModel& character);
    void rebuildContents();
    QWidget* buildImageTab(const CharacterModel& character);
    void replaceTab(int index, QWidget* tab);
    void chooseLook(const QString& id);
    void chooseColor(const QString& color);
    void appearanceChanged();
    void updateSaveButton();

    KitServices m_kit;
    QPointer<GameClient> m_client;
    CharacterModel m_opening;
    std::optional<CharacterCreationOptionsModel> m_options;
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
