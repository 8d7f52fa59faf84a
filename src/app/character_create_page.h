#pragma once

#include "core/async/pending.h"
#include "core/platform/clock.h"
#include "features/game/data/account/character_creation_models.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace ov {

class CharacterCreateStepProgress;
class GameImageSource;
class StageSwitcher;
class ThemeButton;

enum class CharacterCreationStep { identity, appearance, abilities };

// What the wizard hands the stage controller.
using CharacterCreationData = CharacterCreationChoices;

// What the stage controller gives the creation wizard.
struct CharacterCreatePageFields {
    CharacterCreationOptionsModel options;
    bool busy = false;
    // True when the server refuses the name; a failure when it cannot say.
    std::function<Pending<bool>(const QString& name)> onCheckName;
    std::function<void(const CharacterCreationData& data)> onSubmit;
    std::function<void()> onBack;
    std::function<void()> onLogout;
};

// The character creation wizard: name and gender, then portrait and face
// icon, then the ability points and the starting location, in a framed panel
// over the town picture. The page keeps every choice until it is closed; the
// server decides on the name (asked when the field gives up the focus) and
// creates the character through the stage controller.
class CharacterCreatePage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxPanelWidth = 1120;
    static constexpr int kMaxPanelHeight = 740;
    static constexpr int kSideMargin = 24;
    static constexpr int kTopMargin = 8;
    static constexpr int kSectionGap = 12;
    static constexpr std::chrono::milliseconds kStepFade{220};
    static inline const QString kInitialIconBackgroundColor = QStringLiteral("#263238");
    static inline const QStringList kStatKeys{QStringLiteral("strength"), QStringLiteral("agility"),
                                              QStringLiteral("intelligence"), QStringLiteral("dexterity")};

    CharacterCreatePage(Clock& clock, const GameImageSource& images, CharacterCreatePageFields fields,
                        QWidget* parent = nullptr);
    ~CharacterCreatePage() override;

    // New fields from the controller; every choice stays.
    void setFields(CharacterCreatePageFields fields);
    const CharacterCreatePageFields& fields() const { return m_fields; }

    // The catalogue's portraits (or the built-in ones when it lists none)
    // of the chosen gender, in order; the same for the face icons.
    QList<CharacterImageOptionModel> imagesForGender() const;
    QList<CharacterIconOptionModel> iconsForGender() const;
    std::int64_t allocatedPoints() const;
    // Portrait and face icon are one pair offered for the chosen gender.
    bool hasValidAppearance() const;
    // The server has accepted the name now in the field and the current
    // step is complete.
    bool canContinue() const;

    const QString& nameText() const { return m_nameText; }
    int nameCheckGeneration() const { return m_nameCheckGeneration; }
    const QString& checkedName() const { return m_checkedName; }
    bool isCheckingName() const { return m_isCheckingName; }
    bool nameInvalid() const { return m_nameInvalid; }
    bool nameForbidden() const { return m_nameForbidden; }
    bool nameCheckFailed() const { return m_nameCheckFailed; }
    const QString& gender() const { return m_gender; }
    const QString& characterImageId() const { return m_characterImageId; }
    const QString& iconImageId() const { return m_iconImageId; }
    const QString& iconBackgroundColor() const { return m_iconBackgroundColor; }
    const QString& startLocationId() const { return m_startLocationId; }
    const QList<std::pair<QString, int>>& stats() const { return m_stats; }
    // The points given to `key`, 0 for a key not in the list.
    int statValue(const QString& key) const;
    CharacterCreationStep step() const { return m_step; }

    // Every edit of the name forgets what the server said about the name
    // before; the server is only asked when the field gives up the focus.
    void onNameChanged(const QString& text);
    void onNameFocusChanged(bool focused);
    void checkCurrentCharacterName();
    // A gender the catalogue does not list changes nothing.
    void changeGender(const QString& genderId);
    // One step of the points: nothing when the pool or 0 refuses it.
    void changeStat(const QString& statKey, int change);
    void goToNextStep();
    void goToPreviousStep();
    void submit();

private:
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildStepProgress(QWidget* parent);
    QWidget* buildNavigation(QWidget* parent);
    // The content of the current step: `shown` with new values when it is
    // that step's content, else a new one.
    QWidget* buildStepContent(QWidget* shown);
    void rebuild();
    QString trimmedName() const;
    // A portrait or face icon names the pair: both take its id.
    void chooseAppearance(const QString& id);
    void chooseIconBackgroundColor(const QString& colorText);
    void chooseStartLocation(const QString& locationId);
    std::optional<QString> nameErrorText() const;

    Clock& m_clock;
    const GameImageSource& m_images;
    CharacterCreatePageFields m_fields;

    QString m_nameText;
    int m_nameCheckGeneration = 0;
    QString m_checkedName;
    bool m_isCheckingName = false;
    bool m_nameInvalid = false;
    bool m_nameForbidden = false;
    bool m_nameCheckFailed = false;
    QString m_gender;
    QString m_characterImageId;
    QString m_iconImageId;
    QString m_iconBackgroundColor;
    QString m_startLocationId;
    QList<std::pair<QString, int>> m_stats;
    CharacterCreationStep m_step = CharacterCreationStep::identity;

    ThemeButton* m_logout = nullptr;
    CharacterCreateStepProgress* m_progress = nullptr;
    StageSwitcher* m_content = nullptr;
    ThemeButton* m_back = nullptr;
    ThemeButton* m_continue = nullptr;
};

} // namespace ov
