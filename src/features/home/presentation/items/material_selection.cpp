/*
 * Keeps, for each material line of a craft, which bag stacks give how many items, and turns that
 * into the list to send. A default proposal fills the lines from the bag, single steps then adjust
 * one stack in one line, and the final check compares everything with the current lines and bag
 * before it returns a selection. All of this shares one map from line position to an ordered list
 * of stack id and count. Positions are plain indexes, so the same list of lines, in the same
 * order, has to be used throughout.
 */
#include "features/home/presentation/items/material_selection.h"

#include "core/math/saturating_math.h"
#include "core/text/unicode_text.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Adds with saturation, so a sum past the 64-bit range stays at the limit instead of wrapping to a
// negative total that would look like free room.
std::int64_t lineTotal(const MaterialSelection::LineCounts& counts)
{
    std::int64_t total = 0;
    for (const auto& entry : counts)
        total = saturatingAdd(total, entry.second);
    return total;
}

QStringList nonBlank(const QStringList& texts)
{
    QStringList kept;
    for (const QString& text : texts) {
        if (!text.trimmed().isEmpty())
            kept.append(text);
    }
    return kept;
}

} // namespace

// Places are valid only for the bag they were computed from. A bag that has changed since needs a
// new call before materialLabel may use them.
QList<qsizetype> MaterialSelection::materialCandidateIndexes(const RecordList<InventoryItemModel>& bag,
                                                             const CraftMaterialModel& line)
{
    QList<qsizetype> candidates;
    for (qsizetype index = 0; index < bag.size(); ++index) {
        const InventoryItemModel& item = bag.at(index);
        if (line.accepts(item.itemId) && item.quantity >= 1 && item.equippedSlot.isEmpty())
            candidates.append(index);
    }
    return candidates;
}

QList<InventoryItemModel> MaterialSelection::materialCandidates(const RecordList<InventoryItemModel>& bag,
                                                                const CraftMaterialModel& line)
{
    QList<InventoryItemModel> candidates;
    for (const qsizetype index : materialCandidateIndexes(bag, line))
        candidates.append(bag.at(index));
    return candidates;
}

QString MaterialSelection::materialLabel(const RecordList<InventoryItemModel>& bag, const QList<qsizetype>& candidates,
                                         const CraftMaterialModel& line)
{
    QStringList names;
    for (const qsizetype index : candidates) {
        const InventoryItemModel& candidate = bag.at(index);
        // Several stacks of one item share a name, so it is listed once: stacks named A, A and B
        // give "A / B". Blank names are passed over, which lets a line whose candidates are all
        // unnamed fall through to the accepted names.
        if (!candidate.name.trimmed().isEmpty() && !names.contains(candidate.name))
            names.append(candidate.name);
    }
    if (names.isEmpty())
        names = nonBlank(line.acceptedItemNames());
    if (names.isEmpty())
        names = line.acceptedItemIds();
    return isolatedJoin(names, u" / ");
}

void MaterialSelection::setDefaultMaterialSelectionsFor(const QList<CraftMaterialModel>& lines,
                                                        const RecordList<InventoryItemModel>& bag)
{
    m_lines.clear();
    for (qsizetype position = 0; position < lines.size(); ++position) {
        const CraftMaterialModel& line = lines.at(position);
        LineCounts counts;
        // Counts down what is still needed. With a need of 5 and stacks of 3 and 4, the first
        // gives 3 and the second 2. With stacks of 3 and 1 the line stays at 4 of 5, which
        // selectedMaterialsFor refuses.
        std::int64_t remaining = line.quantity;
        for (const InventoryItemModel& candidate : materialCandidates(bag, line)) {
            if (remaining < 1)
                break;
            const std::int64_t given = std::min(candidate.quantity, remaining);
            if (given > 0) {
                counts.append({candidate.instanceId, given});
                remaining -= given;
            }
        }
        // A line without candidates still gets an entry, an empty one. Use of one stack by several
        // lines is not tracked here; selectedMaterialsFor checks that.
        m_lines.insert(int(position), counts);
    }
}

void MaterialSelection::changeMaterialQuantity(int position, const CraftMaterialModel& line,
                                               const InventoryItemModel& stack, int change)
{
    const std::int64_t current = selectedMaterialQuantity(position, stack.instanceId);
    const std::int64_t total = selectedMaterialTotal(position);
    // The clamp applies in both directions: if 5 are recorded but the stack now holds 3, even a
    // step down lands on 3.
    std::int64_t next = std::clamp<std::int64_t>(saturatingAdd(current, change), 0, std::max<std::int64_t>(stack.quantity, 0));
    // Only an increase is limited by the line's need. With a need of 5, a total of 5 and 3 from
    // this stack, the others give 2, the room is 3, and a step to 4 falls back to 3.
    if (change > 0) {
        // Written as the room left so that nothing overflows.
        const std::int64_t room = saturatingSubtract(line.quantity, saturatingSubtract(total, current));
        if (next > room)
            next = room;
    }
    // Creates an empty entry when the position has none yet, so the first increase works without a
    // default proposal.
    LineCounts& counts = m_lines[position];
    const auto found = std::find_if(counts.begin(), counts.end(),
                                    [&stack](const auto& entry) { return entry.first == stack.instanceId; });
    // A count that reaches zero is removed rather than stored, which keeps every stored count at 1
    // or more. A stack added again later goes to the end of the line.
    if (next < 1) {
        if (found != counts.end())
            counts.erase(found);
    } else if (found != counts.end()) {
        found->second = next;
    } else {
        counts.append({stack.instanceId, next});
    }
}

std::int64_t MaterialSelection::selectedMaterialTotal(int position) const
{
    const auto found = m_lines.constFind(position);
    return found == m_lines.cend() ? 0 : lineTotal(*found);
}

std::int64_t MaterialSelection::selectedMaterialQuantity(int position, const QString& instanceId) const
{
    const auto found = m_lines.constFind(position);
    if (found == m_lines.cend())
        return 0;
    for (const auto& entry : *found) {
        if (entry.first == instanceId)
            return entry.second;
    }
    return 0;
}

// Uses the same two limits as changeMaterialQuantity, the stack's size and the line's need, so a
// true result means a step of +1 will change the count.
bool MaterialSelection::canIncrease(int position, const CraftMaterialModel& line, const InventoryItemModel& stack) const
{
    return selectedMaterialQuantity(position, stack.instanceId) < stack.quantity
           && selectedMaterialTotal(position) < line.quantity;
}

bool MaterialSelection::canDecrease(int position, const QString& instanceId) const
{
    return selectedMaterialQuantity(position, instanceId) > 0;
}

std::optional<QList<ItemQuantityModel>> MaterialSelection::selectedMaterialsFor(
    const QList<CraftMaterialModel>& lines, const RecordList<InventoryItemModel>& bag) const
{
    QList<ItemQuantityModel> selected;
    QSet<QString> used;
    for (qsizetype position = 0; position < lines.size(); ++position) {
        const CraftMaterialModel& line = lines.at(position);
        // A position with no entry yields an empty list, so its need is never counted down and the
        // whole selection is refused below.
        const LineCounts counts = m_lines.value(int(position));
        // A line that asks for nothing is malformed and never met. The need
        // is counted down so that no sum can overflow.
        std::int64_t remaining = line.quantity;
        if (remaining < 1)
            return std::nullopt;
        for (const auto& entry : counts) {
            if (entry.second > remaining)
                return std::nullopt;
            remaining -= entry.second;
        }
        if (remaining != 0)
            return std::nullopt;
        for (const auto& [instanceId, count] : counts) {
            // The set of used ids spans all lines, so a stack named twice is refused even if it
            // holds enough for both.
            if (count < 1 || used.contains(instanceId))
                return std::nullopt;
            used.insert(instanceId);
            // Each stack is looked up again by id because the bag may have changed since the
            // counts were chosen: the stack may be gone, worn or smaller.
            const auto stack = std::find_if(bag.cbegin(), bag.cend(), [&id = instanceId](const InventoryItemModel& item) {
                return item.instanceId == id;
            });
            if (stack == bag.cend() || !line.accepts(stack->itemId) || !stack->equippedSlot.isEmpty()
                || stack->quantity < count)
                return std::nullopt;
            selected.append(ItemQuantityModel{instanceId, count});
        }
    }
    // Reached with nothing selected only when the list of lines is itself empty, since every line
    // that passes adds at least one stack.
    if (selected.isEmpty())
        return std::nullopt;
    return selected;
}

} // namespace ov
