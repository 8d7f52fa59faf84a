#pragma once

#include "features/home/presentation/battle_logic/battle_logic_value_rules.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QWidget>

#include <cstdint>
#include <functional>

namespace ov {

class DecoratedTextField;
class LogicIconButton;

// An outlined text field of the editor, labelled `label`, in the size of its
// drop-downs.
DecoratedTextField* buildLogicTextField(const QString& label);

// The inputs with which the battle-logic editor sets a condition's value.
// Each shows the value it is given and reports a new one; the editor writes
// it into the condition and gives it back (setValue).

// An outlined box with a floating label holding a minus button, the shown
// value and a plus button. A button with nothing to do is disabled.
class ValueStepper : public QWidget {
    Q_OBJECT

public:
    std::int64_t value() const { return m_value; }
    void setValue(std::int64_t value);
    StepperView view() const { return stepperView(m_value, m_rule); }
    // The value as shown, with its unit.
    QString shownText() const;
    const QString& label() const { return m_label; }
    LogicIconButton* minusButton() const { return m_minus; }
    LogicIconButton* plusButton() const { return m_plus; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    struct Texts {
        QString label;
        QString unit;
        QString minusTip;
        QString plusTip;
    };

    ValueStepper(const KitServices& kit, StepperRule rule, Texts texts, std::int64_t value,
                 std::function<void(std::int64_t)> onChanged, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont labelFont() const;
    QFont valueFont() const;
    int labelBand() const;
    void updateButtons();
    void placeButtons();

    StepperRule m_rule;
    QString m_label;
    QString m_unit;
    std::int64_t m_value;
    std::function<void(std::int64_t)> m_onChanged;
    LogicIconButton* m_minus;
    LogicIconButton* m_plus;
};

// A CP ratio: 0 to 100 %, in steps of 10.
class PercentStepper final : public ValueStepper {
    Q_OBJECT

public:
    PercentStepper(const KitServices& kit, std::int64_t value, std::function<void(std::int64_t)> onChanged,
                   QWidget* parent = nullptr);
};

// A number of items: 0 to 9999, in steps of 1.
class ItemCountStepper final : public ValueStepper {
    Q_OBJECT

public:
    ItemCountStepper(const KitServices& kit, std::int64_t value, std::function<void(std::int64_t)> onChanged,
                     QWidget* parent = nullptr);
};

// A CP amount typed as digits. Every text that reads as a 64-bit number is
// reported; an empty or overlong one reports nothing, so the condition
// keeps its last value. The text is left as typed unless the editor gives a
// value that differs from both the last one and the typed one.
class CPValueInput final : public QWidget {
    Q_OBJECT

public:
    CPValueInput(std::int64_t value, std::function<void(std::int64_t)> onChanged, QWidget* parent = nullptr);

    std::int64_t value() const { return m_value; }
    void setValue(std::int64_t value);
    DecoratedTextField* field() const { return m_field; }
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void showValue(std::int64_t value);
    void textEdited(const QString& text);

    std::int64_t m_value;
    std::function<void(std::int64_t)> m_onChanged;
    DecoratedTextField* m_field;
    QString m_lastText;
    bool m_settingText = false;
};

} // namespace ov
