#pragma once

#include "../character/skills_harness.h"
#include "features/home/presentation/items/item_screens.h"
#include "features/home/presentation/items/inventory_dialog.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/one_line_text.h"

#include "features/game/presentation/plain_text_block.h"
#include "support/canvas_picture.h"

#include <QLabel>
#include <QTest>

namespace ov::test {

// Records of the bag as the server writes them.
inline Json pieceJson(const QString& id, const QString& name, const QString& slot, const QString& category,
                      const QString& instanceId = {})
{
    Json piece = Json::object();
    if (!instanceId.isEmpty())
        piece["instance_id"] = json::toJsonText(instanceId);
    piece["id"] = json::toJsonText(id);
    piece["name"] = json::toJsonText(name);
    piece["slot"] = json::toJsonText(slot);
    if (!category.isEmpty())
        piece["category"] = json::toJsonText(category);
    piece["cp"] = 12;
    piece["attack_power"] = 30;
    piece["defense_power"] = 4;
    piece["weight"] = 5;
    piece["delay_ms"] = 800;
    piece["durability_percent"] = 100.0;
    piece["repair_count"] = 3;
    piece["max_repair_count"] = 5;
    return piece;
}

inline Json toolJson(const QString& id, const QString& name, const QString& artisanSlot, const QString& instanceId = {})
{
    Json piece = pieceJson(id, name, QString(), QString(), instanceId);
    piece["artisan_slot"] = json::toJsonText(artisanSlot);
    piece["cp"] = 0;
    piece["attack_power"] = 0;
    piece["defense_power"] = 0;
    piece["work_technique"] = 14;
    piece["work_stability"] = 9;
    return piece;
}

inline Json itemJson(const QString& instanceId, const QString& itemId, const QString& name, const QString& kind,
                     std::int64_t quantity = 1)
{
    Json item = Json::object();
    item["instance_id"] = json::toJsonText(instanceId);
    item["item_id"] = json::toJsonText(itemId);
    item["name"] = json::toJsonText(name);
    item["kind"] = json::toJsonText(kind);
    item["quantity"] = quantity;
    return item;
}

// `count` stacks of herbs, "stack-0" onwards, each a kind of its own.
inline Json manyStacks(int count)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(itemJson(QStringLiteral("stack-") + QString::number(i),
                                 QStringLiteral("herb-") + QString::number(i),
                                 QStringLiteral("薬草") + QString::number(i), QStringLiteral("material"), i + 1));
    return items;
}

// A bag stack holding `piece` (its instance id the stack's).
inline Json equipmentItemJson(const QString& instanceId, Json piece)
{
    Json item = itemJson(instanceId, QString::fromStdString(piece["id"].get<std::string>()),
                         QString::fromStdString(piece["name"].get<std::string>()), QStringLiteral("equipment"));
    piece["instance_id"] = json::toJsonText(instanceId);
    item["equipment"] = std::move(piece);
    return item;
}

inline Json inventoryJson(const Json& items, std::int64_t capacity = 30)
{
    Json payload = Json::object();
    payload["items"] = items;
    payload["capacity"] = capacity;
    return payload;
}

inline Json characterWearing(const Json& equipment, const Json& artisanEquipment = Json::array(),
                             std::int64_t cp = 10)
{
    Json character = GameSessionFixture::characterJson(QStringLiteral("char-1"), QStringLiteral("player-1"),
                                                       QStringLiteral("loc-1"), cp);
    character["equipment"] = equipment;
    character["artisan_equipment"] = artisanEquipment;
    return character;
}

// The home page over a connected client, with what the item screens need.
class ItemHarness : public SkillsHarness {
public:
    ItemScreens& items() const { return HomePageStateProbe::of(*page).items(); }

    // The server's events, each handled and followed by the rebuild.
    void deliver(const QString& type, const Json& payload)
    {
        if (!fixture.deliverEvent(*client, type, payload))
            qFatal("the event did not arrive");
        settle();
    }
    void wear(const Json& character) { deliver(QStringLiteral("character.updated"), character); }
    void holdInBag(const Json& items, std::int64_t capacity = 30)
    {
        deliver(QStringLiteral("inventory.state"), inventoryJson(items, capacity));
    }

    // Taps the list card `key` of the top dialog where a finger would: on
    // its entry (the card itself lets clicks through). False when it is not
    // there or not tappable.
    bool tapCard(const QString& key)
    {
        QWidget* dialog = topDialog();
        auto* tile = dialog ? dialog->findChild<ContentSizedCardTile*>(key) : nullptr;
        if (!tile || !tile->isVisible())
            return false;
        sendClick(tile);
        GameSessionFixture::drainEvents();
        settle();
        return true;
    }

    // Opens the bag as the 所持品 button does.
    void openBag()
    {
        items().showInventoryDialog();
        settle();
    }
    // The items tab's list of stacks.
    KeyedListView* bagList() const { return inDialog<KeyedListView>(QStringLiteral("inventory-item-list")); }
    // The instance ids of the stacks it lists, in its order.
    QStringList bagIds() const
    {
        QStringList ids;
        if (const KeyedListView* list = bagList()) {
            for (qsizetype row = 0; row < list->count(); ++row)
                ids.append(KeyedRows<BagItemRow>::at(list->rows(), row).item->instanceId);
        }
        return ids;
    }
    // The text of a one-line text, a plain text block or a label under the
    // top dialog (the marks that hold words together left out).
    QString textOf(const QString& key) const { return shownText(inDialog(key)); }

    // A frame, then the canvas checked and saved as build/screenshots/<name>.png.
    void savePicture(const QString& name)
    {
        using namespace Qt::StringLiterals;
        frame();
        const QImage image = grabCanvas(canvas());
        OV_VERIFY_PAINTED(image);
        OV_VERIFY_TEXTS_FIT(canvas());
        OV_VERIFY_WRAPS_BALANCED(canvas());
        QVERIFY(!savePagePicture(canvas(), name).isEmpty());
    }

    // The next frame sent, as text: commands are compared byte for byte.
    QString nextFrame() { return QString::fromStdString(fixture.nextFrameJson().dump()); }
    bool nothingSent() { return fixture.nextFrameIsMarker(*client); }
};

} // namespace ov::test
