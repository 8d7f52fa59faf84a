#pragma once

#include "core/json/json.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/quest/quest_state_model.h"
#include "features/game/data/world/sub_location_model.h"
#include "support/file_test_helpers.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace ov::test {

// A quest state with the bag and the NPCs its cases need, read from
// tests/fixtures/quests/<name>.json with the product's readers.
struct QuestFixture {
    QuestStateModel questState;
    QList<InventoryItemModel> bag;
    QHash<QString, NPCModel> npcs; // by the fixture's own key

    static QuestFixture load(const QString& name)
    {
        const QString folder = qEnvironmentVariable("OV_QUEST_FIXTURES");
        if (folder.isEmpty())
            qFatal("OV_QUEST_FIXTURES names no fixture folder (ctest sets it)");
        const QByteArray text = readFile(folder + QLatin1Char('/') + name + QStringLiteral(".json"));
        if (text.isEmpty())
            qFatal("missing quest fixture");
        const Json root = json::parse(QByteArrayView(text));
        QuestFixture fixture{QuestStateModel::fromJson(root.at("quest_state")), {}, {}};
        fixture.bag = json::readObjectList(root, "bag", InventoryItemModel::fromJson);
        if (const Json* npcs = json::find(root, "npcs")) {
            for (auto it = npcs->begin(); it != npcs->end(); ++it)
                fixture.npcs.insert(QString::fromStdString(it.key()), NPCModel::fromJson(*it));
        }
        return fixture;
    }
};

// A bag written as "herb:3,ore:1": one stack per entry, in that order.
inline QList<InventoryItemModel> bagOf(const QString& stacks)
{
    QList<InventoryItemModel> bag;
    for (const QString& stack : stacks.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = stack.split(u':');
        InventoryItemModel item;
        item.instanceId = QStringLiteral("stack-") + QString::number(bag.size());
        item.itemId = parts.value(0);
        item.quantity = parts.value(1).toLongLong();
        bag.append(item);
    }
    return bag;
}

} // namespace ov::test
