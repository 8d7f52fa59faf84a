#pragma once

#include "features/game/data/item/record_list.h"
#include "features/game/data/craft/craft_material_model.h"
#include "features/game/data/craft/item_quantity_model.h"
#include "features/game/data/item/inventory_item_model.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace ov {

// The stacks the player lets fill each material line of a craft, and how
// many items each gives. Lines are addressed by their position. Within a
// line the stacks keep the order they were added in; every count kept is at
// least 1.
class MaterialSelection {
public:
    using LineCounts = QList<std::pair<QString, std::int64_t>>;

    // The bag's stacks, in bag order, that may fill `line`: accepted, at
    // least one held, not worn.
    static QList<InventoryItemModel> materialCandidates(const RecordList<InventoryItemModel>& bag,
                                                        const CraftMaterialModel& line);
    // The same stacks as their places in `bag`, for a bag of thousands of
    // stacks that need not be copied.
    static QList<qsizetype> materialCandidateIndexes(const RecordList<InventoryItemModel>& bag,
                                                     const CraftMaterialModel& line);
    // The text naming a line: the names of its candidates (`bag` at
    // `candidates`), else its accepted names, else its accepted ids.
    static QString materialLabel(const RecordList<InventoryItemModel>& bag, const QList<qsizetype>& candidates,
                                 const CraftMaterialModel& line);

    // Every count replaced by the proposal: each line on its own takes from
    // its candidates in bag order until it is met.
    void setDefaultMaterialSelectionsFor(const QList<CraftMaterialModel>& lines, const RecordList<InventoryItemModel>& bag);
    void clear() { m_lines.clear(); }

    // One count up or down (`change` +1 or -1), kept within the stack and
    // the line's need.
    void changeMaterialQuantity(int position, const CraftMaterialModel& line, const InventoryItemModel& stack,
                                int change);
    std::int64_t selectedMaterialTotal(int position) const;
    std::int64_t selectedMaterialQuantity(int position, const QString& instanceId) const;
    bool canIncrease(int position, const CraftMaterialModel& line, const InventoryItemModel& stack) const;
    bool canDecrease(int position, const QString& instanceId) const;

    // The selection to send, when every line is met exactly by stacks the
    // bag still holds, each stack serving one line; none otherwise or when
    // nothing would be sent.
    std::optional<QList<ItemQuantityModel>> selectedMaterialsFor(const QList<CraftMaterialModel>& lines,
                                                                 const RecordList<InventoryItemModel>& bag) const;

    const QMap<int, LineCounts>& lines() const { return m_lines; }

private:
    QMap<int, LineCounts> m_lines;
};

} // namespace ov
