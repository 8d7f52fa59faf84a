/*
 * Lays out the name field with its hint and the gender selector, and turns what the player does
 * there into signals without judging the name itself. Data comes in through the constructor or
 * setFields, is kept in m_fields, and apply copies it into the child widgets. An edit is stored in
 * m_fields before nameEdited goes out. Losing the focus passes through the event filter and a
 * queued call before it becomes nameFocusLost.
 */
#include "app/character_create_identity_step.h"

#include "app/plain_label.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "core/presentation/decorated_text_field.h"
#include "core/presentation/modal_layer.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// The limit of 8 is written out in this sentence, so it has to change together with
// kMaxNameLength.
const QString kHintText = u"全角カタカナと「ー」「・」「＝」のみ、8文字以内で入力してください"_s;
const QString kCheckingText = u"名前を確認しています"_s;

QWidget* gap(int height, const QString& key, QWidget* parent)
{
    auto* spacer = new QWidget(parent);
    spacer->setObjectName(key);
    spacer->setFixedHeight(height);
    return spacer;
}

// The gender list only changes with the catalogue; an open list stays open
// through the rebuilds that a name check causes.
bool sameEntries(const QList<DropdownEntry>& a, const QList<DropdownEntry>& b)
{
    // The four-iterator form also compares the lengths, so lists of different sizes are unequal
    // rather than read past the end. Only value and text count; a difference elsewhere in an entry
    // does not refresh the list.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DropdownEntry& x, const DropdownEntry& y) {
        return x.value == y.value && x.text == y.text;
    });
}

} // namespace

QString characterNameCounterText(const QString& name)
{
    // Converting to UCS-4 makes a surrogate pair count as one character, where size() on the
    // QString would count two. Three katakana give "3/8", an empty name "0/8".
    return QString::number(name.toUcs4().size()) + u'/' +
           QString::number(CharacterCreateIdentityStep::kMaxNameLength);
}

CharacterCreateIdentityStep::CharacterCreateIdentityStep(CharacterCreateIdentityFields fields, QWidget* parent)
    : QWidget(parent), m_fields(std::move(fields))
{
    setObjectName(u"character-create-identity-step"_s);
    const AppTheme& theme = onboardingTheme();
    auto* column = new QWidget(this);
    column->setMaximumWidth(kMaxWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(plainLabel(u"名前と性別を設定してください"_s, theme.textStyle(TextRole::bodyLarge),
                                 u"character-create-identity-description"_s, column, true));
    layout->addWidget(gap(kDescriptionGap, u"character-create-name-description-gap"_s, column));

    const TextStyle fieldText = theme.textStyle(TextRole::bodyLarge);
    m_name = new DecoratedTextField(
        onboardingInputDecoration(fieldText, u"キャラクター名"_s, characterNameCounterText(m_fields.name)), fieldText,
        column);
    m_name->setObjectName(u"character-create-name-field"_s);
    m_name->setMaxLength(kMaxNameLength);
    m_name->setInputHints(Qt::ImhNoPredictiveText);
    // Set before textChanged is connected below, so the initial name is not reported as an edit.
    m_name->setText(m_fields.name);
    layout->addWidget(m_name);

    TextStyle hintStyle = theme.textStyle(TextRole::bodySmall);
    hintStyle.color = QColor::fromRgba(0xFFD9C9B4);
    m_hint = plainLabel(QString(), hintStyle, u"character-create-name-hint"_s, column, true);
    layout->addSpacing(4);
    layout->addWidget(m_hint);
    layout->addWidget(gap(kGenderGap, u"character-create-name-gender-gap"_s, column));

    m_gender = new CanvasDropdown(u"性別"_s, {}, QString(), {}, column);
    m_gender->setObjectName(u"character-create-gender"_s);
    m_gender->setTextPixelSize(fieldText.pixelSize);
    layout->addWidget(m_gender);
    layout->addStretch(1);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // The column outweighs the stretches 100 to 1 until it reaches kMaxWidth; what is left is then
    // split between the two sides. At 1220 wide it gets 820, with about 200 on either side.
    row->addWidget(column, 100);
    row->addStretch(1);

    connect(m_name->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text == m_fields.name)
            return;
        m_fields.name = text;
        Q_EMIT nameEdited(text);
    });
    connect(m_name, &DecoratedTextField::submitted, this, [this] { ModalLayer::releaseFocus(m_name->lineEdit()); });
    m_name->lineEdit()->installEventFilter(this);
    apply();
}

bool CharacterCreateIdentityStep::eventFilter(QObject* watched, QEvent* event)
{
    // Whether the focus went is clear once the change that took it is done
    // (a press may take it and give it back).
    if (watched == m_name->lineEdit()) {
        if (event->type() == QEvent::FocusIn)
            m_nameFocused = true;
        else if (event->type() == QEvent::FocusOut)
            QMetaObject::invokeMethod(this, &CharacterCreateIdentityStep::noticeFocusLoss, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void CharacterCreateIdentityStep::noticeFocusLoss()
{
    // Several focus losses may be queued before the first call runs. Clearing m_nameFocused lets
    // one signal out for them, and a field that has the focus back by then sends none.
    if (!m_nameFocused || m_name->lineEdit()->hasFocus())
        return;
    m_nameFocused = false;
    Q_EMIT nameFocusLost();
}

void CharacterCreateIdentityStep::setFields(CharacterCreateIdentityFields fields)
{
    // Stored before the field is touched: setText fires textChanged, whose handler compares with
    // m_fields.name and stays silent when they match. In the reverse order a name coming from the
    // owner would be sent back as an edit.
    m_fields = std::move(fields);
    if (m_name->text() != m_fields.name)
        m_name->setText(m_fields.name);
    apply();
}

void CharacterCreateIdentityStep::apply()
{
    // Starts from the decoration already in place, so the label and styling given in the
    // constructor stay while the counter and error change.
    InputDecorationStyle decoration = m_name->decoration();
    decoration.counterText = characterNameCounterText(m_name->text());
    decoration.errorText = m_fields.errorText;
    m_name->setDecoration(std::move(decoration));
    m_hint->setText(m_fields.checkingName ? kCheckingText : kHintText);

    QList<DropdownEntry> entries;
    for (const CharacterGenderOptionModel& gender : m_fields.genders)
        entries.append({gender.id, gender.name, std::nullopt});
    if (!sameEntries(entries, m_gender->entries()))
        m_gender->setEntries(std::move(entries));
    m_gender->setValue(m_fields.gender);
    m_gender->setOnChanged([this](const QString& id) { Q_EMIT genderChosen(id); });
}

} // namespace ov
