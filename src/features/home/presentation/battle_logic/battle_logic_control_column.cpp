/*
 * Keeps a vertical column of input widgets in step with a list of specs. sync matches each spec to
 * a widget on show by kind, part and label, hands a match its new value through update, has make
 * create the rest, and retires widgets that no spec claimed. m_shown carries the result to the
 * next call, in the order of the specs. Edits by the user travel back through the spec's onChange.
 */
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
    // With both ends given, lists of different lengths compare as unequal instead of being read
    // past the end.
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

// The callbacks hold copies of onChange and part, since the spec is only borrowed for the call.
// update does not replace them, so a reused widget goes on calling the onChange it was made with.
// No parent is passed here; insertWidget in sync gives the widget to the column.
QWidget* LogicControlColumn::make(const LogicControlSpec& spec) const
{
    const LogicPart part = spec.part;
    const std::function<void(const LogicChange&)> onChange = spec.onChange;
    const auto reportNumber = [onChange, part](std::int64_t number) {
        if (onChange)
            onChange({part, QString(), number});
    };
    switch (spec.kind) {
    case LogicControlSpec::Kind::percent:
        return new PercentStepper(m_kit, spec.number, reportNumber);
    case LogicControlSpec::Kind::itemCount:
        return new ItemCountStepper(m_kit, spec.number, reportNumber);
    case LogicControlSpec::Kind::cpValue:
        return new CPValueInput(spec.number, reportNumber);
    case LogicControlSpec::Kind::dropdown:
        break;
    }
    auto* dropdown = new CanvasDropdown(spec.label, entriesOf(spec.rows), spec.value,
                                        [onChange, part](const QString& value) {
                                            if (onChange)
                                                onChange({part, value});
                                        });
    dropdown->setTextPixelSize(kTextSize);
    return dropdown;
}

void LogicControlColumn::update(QWidget* widget, const LogicControlSpec& spec)
{
    switch (spec.kind) {
    case LogicControlSpec::Kind::percent:
    case LogicControlSpec::Kind::itemCount:
        // The casts here rest on sync passing only a widget made for the same kind.
        static_cast<ValueStepper*>(widget)->setValue(spec.number);
        return;
    case LogicControlSpec::Kind::cpValue:
        static_cast<CPValueInput*>(widget)->setValue(spec.number);
        return;
    case LogicControlSpec::Kind::dropdown:
        break;
    }
    auto* dropdown = static_cast<CanvasDropdown*>(widget);
    // New rows close an open list; rows that stay the same leave it alone.
    if (!sameEntries(dropdown->entries(), spec.rows))
        dropdown->setEntries(entriesOf(spec.rows));
    // Set after the entries, so that the new value meets the new rows.
    dropdown->setValue(spec.value);
}

void LogicControlColumn::sync(const QList<LogicControlSpec>& specs)
{
    QList<Shown> unused = m_shown;
    QList<Shown> next;
    for (const LogicControlSpec& spec : specs) {
        // The key is left out of the match, so a control whose rule moved in the list keeps its
        // widget and only gets a new name.
        const auto reusable = std::find_if(unused.begin(), unused.end(), [&spec](const Shown& shown) {
            return shown.kind == spec.kind && shown.part == spec.part && shown.label == spec.label;
        });
        Shown shown;
        if (reusable != unused.end()) {
            shown = *reusable;
            // A claimed widget leaves the list, so two specs alike in kind, part and label take
            // two different widgets, in order.
            unused.erase(reusable);
            update(shown.widget, spec);
        } else {
            shown = {make(spec), spec.kind, spec.part, spec.label};
        }
        // Keys follow the rule's place in the list.
        shown.widget->setObjectName(spec.key);
        next.append(shown);
    }
    // What goes may be running the action that made it go.
    for (const Shown& gone : unused) {
        m_layout->removeWidget(gone.widget);
        // deleteLater waits for the event loop, and until then the widget would still be drawn
        // over the column.
        gone.widget->hide();
        gone.widget->deleteLater();
    }
    // Runs after the retired widgets have left the layout, so indexes count only what stays. From
    // A, B, C to C, A, B only C moves: once it is at 0, A and B already stand at 1 and 2. A new
    // widget has index -1 and is therefore always inserted.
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
