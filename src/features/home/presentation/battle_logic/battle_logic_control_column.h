#pragma once

#include "features/home/presentation/battle_logic/battle_logic_control_values.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QWidget>


class QVBoxLayout;

namespace ov {

// A column of editor controls, 8 apart, brought up to date in place: a
// control that is still wanted for the same part keeps its widget (its
// focus, an open list, the text being typed) and only takes the new rows
// and value; the others are made anew or removed.
class LogicControlColumn final : public QWidget {
public:
    static constexpr int kSpacing = 8;
    // The size the editor's drop-downs are drawn at.
    static constexpr double kTextSize = 24;

    explicit LogicControlColumn(const KitServices& kit, QWidget* parent = nullptr);

    void sync(const QList<LogicControlValue>& descriptions);
    QList<QWidget*> controls() const;

private:
    struct Shown {
        QWidget* widget;
        LogicControlValue::Kind kind;
        LogicPart part;
        QString label;
    };
    QWidget* make(const LogicControlValue& described) const;
    static void update(QWidget* widget, const LogicControlValue& described);

    KitServices m_kit;
    QVBoxLayout* m_layout;
    QList<Shown> m_shown;
};

} // namespace ov
