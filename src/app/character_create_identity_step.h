#pragma once

#include "features/game/data/account/character_creation_models.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace ov {

class CanvasDropdown;
class DecoratedTextField;

// What the first step of the creation wizard shows.
struct CharacterCreateIdentityFields {
    QString name;
    // Under the name field; none when the name raises no objection.
    std::optional<QString> errorText;
    bool checkingName = false;
    QList<CharacterGenderOptionModel> genders;
    QString gender;
};

// The name and the gender of a new character, at most 820 wide and centred:
// the lead line, the name field with its counter, error and hint, and the
// gender selector. Enter in the field gives the focus away, which is what
// asks for the name check.
class CharacterCreateIdentityStep final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 820;
    static constexpr int kMaxNameLength = 8;
    static constexpr int kDescriptionGap = 24;
    static constexpr int kGenderGap = 48;

    explicit CharacterCreateIdentityStep(CharacterCreateIdentityFields fields, QWidget* parent = nullptr);

    // New fields; the text in the field is only replaced when it differs.
    void setFields(CharacterCreateIdentityFields fields);
    DecoratedTextField* nameField() const { return m_name; }
    CanvasDropdown* genderSelector() const { return m_gender; }
    QLabel* hint() const { return m_hint; }

Q_SIGNALS:
    void nameEdited(const QString& text);
    void nameFocusLost();
    void genderChosen(const QString& genderId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void noticeFocusLoss();

    CharacterCreateIdentityFields m_fields;
    DecoratedTextField* m_name;
    QLabel* m_hint;
    CanvasDropdown* m_gender;
    bool m_nameFocused = false;
};

// The counter under the name field: code points typed against the limit.
QString characterNameCounterText(const QString& name);

} // namespace ov
