#include "features/home/presentation/battle_logic/battle_logic_control_column.h"

#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "features/home/presentation/battle_logic/battle_logic_value_inputs.h"

#include <QVBoxLayout>

#include <algorithm>

namespace ov {

namespace {

QList<DropdownEntry> entriesOf(const LogicChoices& rows)
{
    QList<DropdownEntry> entries;
    entries.reserve(rows.size());
    for (const LogicChoice& row : rows)
        entries.append({row.value, row.label, std::nullopt});
    return entries;
}

bool sameEntries(const QList<DropdownEntry>& shown, const LogicChoices& rows)
{
    return std::equal(shown.cbegin(), shown.cend(), rows.cbegin(), rows.cend(),
                      [](const DropdownEntry& entry, const LogicChoice& row) {
                          return entry.value == row.value && entry.text == row.label;
                      });
}

} // namespace

LogicControlColumn::LogicControlColumn(const KitServices& kit, QWidget* parent)
    : QWidget(parent), m_kit(kit), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kSpacing);
}

QList<QWidget*> LogicControlColumn::controls() const
{
    QList<QWidget*> widgets;
    for (const Shown& shown : m_shown)
        widgets.append(shown.widget);
    return widgets;
}

QWidget* LogicControlColumn::make(const LogicControlValue& described) const
{
    const LogicPart part = described.part;
    const std::function<void(const LogicChange&)> onChange = described.onChange;
    const auto reportNumber = [onChange, part](std::int64_t number) {
        if (onChange)
            onChange({part, QString(), number});
    };
    switch (described.kind) {
    case LogicControlValue::Kind::percent:
        return new PercentStepper(m_kit, described.number, reportNumber);
    case LogicControlValue::Kind::itemCount:
        return new ItemCountStepper(m_kit, described.number, reportNumber);
    case LogicControlValue::Kind::cpValue:
        return new CPValueInput(described.number, reportNumber);
    case LogicControlValue::Kind::dropdown:
        break;
    }
    auto* dropdown = new CanvasDropdown(described.label, entriesOf(described.rows), described.value,
                                        [onChange, part](const QString& value) {
                                            if (onChange)
                                                onChange({part, value});
                                        });
    dropdown->setTextPixelSize(kTextSize);
    return dropdown;
}

void LogicControlColumn::update(QWidget* widget, const LogicControlValue& described)
{
    switch (described.kind) {
    case LogicControlValue::Kind::percent:
    case LogicControlValue::Kind::itemCount:
        static_cast<ValueStepper*>(widget)->setValue(described.number);
        return;
    case LogicControlValue::Kind::cpValue:
        static_cast<CPValueInput*>(widget)->setValue(described.number);
        return;
    case LogicControlValue::Kind::dropdown:
        break;
    }
    auto* dropdown = static_cast<CanvasDropdown*>(widget);
    // New rows close an open list; rows that stay the same leave it alone.
    if (!sameEntries(dropdown->entries(), described.rows))
        dropdown->setEntries(entriesOf(described.rows));
    dropdown->setValue(described.value);
}

void LogicControlColumn::sync(const QList<LogicControlValue>& descriptions)
{
    QList<Shown> unused = m_shown;
    QList<Shown> next;
    for (const LogicControlValue& described : descriptions) {
        const auto reusable = std::find_if(unused.begin(), unused.end(), [&described](const Shown& shown) {
            return shown.kind == described.kind && shown.part == described.part && shown.label == described.label;
        });
        Shown shown;
        if (reusable != unused.end()) {
            shown = *reusable;
            unused.erase(reusable);
            update(shown.widget, described);
        } else {
            shown = {make(described), described.kind, described.part, described.label};
        }
        // Keys follow the rule's place in the list.
        shown.widget->setObjectName(described.key);
        next.append(shown);
    }
    // What goes may be running the action that made it go.
    for (const Shown& gone : unused) {
        m_layout->removeWidget(gone.widget);
        gone.widget->hide();
        gone.widget->deleteLater();
    }
    for (qsizetype i = 0; i < next.size(); ++i) {
        QWidget* widget = next[i].widget;
        if (m_layout->indexOf(widget) == i)
            continue;
        m_layout->removeWidget(widget);
        m_layout->insertWidget(int(i), widget);
    }
    m_shown = next;
}

} // namespace ov
