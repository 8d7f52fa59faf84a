/*
 * Puts a shown home page with a shop, a purse and a bag under the tests of the counters. State is
 * written into the client through its probe and announced with changed(); dialogs are then opened
 * through the page's EconomyScreens. Each opener settles before it returns, so a test can read or
 * click the top dialog at once, finding its parts by key.
 */
#pragma once

#include "../items/item_harness.h"
#include "features/home/presentation/economy/economy_screens.h"
#include "features/home/presentation/kit/kit_button.h"

#include <QApplication>
#include <QTest>

namespace ov::test {

inline Json characterWithPurse(std::int64_t gold, std::int64_t silver, const Json& equipment = Json::array())
{
    Json character = characterWearing(equipment);
    character["gold"] = gold;
    character["silver"] = silver;
    return character;
}

inline ShopModel shopWith(const QList<ShopProductModel>& products, const QString& kind = QStringLiteral("general"))
{
    ShopModel shop;
    shop.locationId = QStringLiteral("loc-1");
    shop.kind = kind;
    shop.name = QStringLiteral("サンデ町の道具屋");
    shop.products = products;
    return shop;
}

inline std::chrono::milliseconds doubleClick()
{
    return std::chrono::milliseconds(QApplication::doubleClickInterval());
}

// The home page with what the counters need: a shop, a purse, the bag.
class ShopHarness : public ItemHarness {
public:
    ShopHarness()
    {
        show();
        useCharacter(characterWithPurse(500, 250));
        changed();
    }

    EconomyScreens& economy() const { return HomePageStateProbe::of(*page).economy(); }

    void useShop(const std::optional<ShopModel>& shop)
    {
        // Written straight into the client, so changed() has to follow for the page to take it up;
        // nullopt takes the shop away.
        GameClientProbe::shop(*client) = shop;
        changed();
    }
    void openShop()
    {
        economy().showShopDialog();
        settle();
    }
    void openBuyback()
    {
        economy().showBuybackDialog();
        settle();
    }
    void openRepair()
    {
        economy().showRepairDialog();
        settle();
    }
    QString topKey() const { return topDialog() ? topDialog()->objectName() : QString(); }

    // A click on `key` of the top dialog, taken or not (a held button is not).
    void click(const QString& key)
    {
        QWidget* button = inDialog(key);
        // A failure here returns from this helper only; the calling test runs on.
        QVERIFY2(button, qPrintable(key));
        sendClick(button);
        GameSessionFixture::drainEvents();
        settle();
    }
    bool enabled(const QString& key) const
    {
        // A button that is not found also reads as false, so a negative answer does not show that
        // the button is there.
        auto* button = inDialog<KitButton>(key);
        return button && button->isButtonEnabled();
    }
};

} // namespace ov::test
