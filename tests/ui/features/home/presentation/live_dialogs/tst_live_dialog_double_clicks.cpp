#include "live_dialog_harness.h"

#include "features/home/presentation/kit/kit_button.h"

#include <QApplication>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// A double click as the window system delivers it to the window's view of
// the canvas: through the graphics scene and the canvas proxy, with time
// stamps of its own. `between` runs after the first click, as a server
// answer arriving before the second press does.
class DoubleClick {
public:
    DoubleClick(CanvasView* view, QPoint canvasPoint) : m_view(view), m_at(view->mapFromCanvas(canvasPoint).toPoint())
    {
        // Well past anything the direct input sent before.
        m_time = directInputTime() + quint64(QApplication::doubleClickInterval()) + 1;
    }

    void firstClick()
    {
        send(QEvent::MouseButtonPress, m_time);
        send(QEvent::MouseButtonRelease, m_time + 40);
    }
    // The second press of the double click, inside the interval.
    void secondClick()
    {
        const quint64 second = m_time + quint64(QApplication::doubleClickInterval()) / 2;
        send(QEvent::MouseButtonPress, second);
        send(QEvent::MouseButtonDblClick, second);
        send(QEvent::MouseButtonRelease, second + 40);
        directInputTime() = second + 40 + quint64(QApplication::doubleClickInterval()) + 1;
    }

private:
    void send(QEvent::Type type, quint64 time)
    {
        QWidget* viewport = m_view->viewport();
        const bool release = type == QEvent::MouseButtonRelease;
        QMouseEvent event(type, QPointF(m_at), viewport->mapToGlobal(QPointF(m_at)), Qt::LeftButton,
                          release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        event.setTimestamp(time);
        QApplication::sendEvent(viewport, &event);
        GameSessionFixture::drainEvents();
    }

    CanvasView* m_view;
    QPoint m_at;
    quint64 m_time = 0;
};

QPoint canvasCentreOf(const LiveDialogHarness& h, const QWidget* widget)
{
    return widget->mapTo(h.canvas(), widget->rect().center());
}

// The enabled kit button under `at` on the canvas now, if any.
KitButton* buttonAt(LiveDialogHarness& h, QPoint at)
{
    for (QWidget* w = h.canvas()->childAt(at); w; w = w->parentWidget()) {
        if (auto* button = qobject_cast<KitButton*>(w))
            return button->isButtonEnabled() ? button : nullptr;
    }
    return nullptr;
}

ShopProductModel product(const QString& id, std::int64_t gold, std::int64_t silver)
{
    ShopProductModel made;
    made.itemId = id;
    made.priceGold = gold;
    made.priceSilver = silver;
    made.itemKind = u"material"_s;
    return made;
}

const Json kBankRoom =
    Json::object({{"type", "sub_location"}, {"location_id", "loc-1"}, {"sub_location_id", "sub-bank"}});

Json bankStateJson(bool opened)
{
    return Json::object({{"location_id", "loc-1"}, {"wallet_silver", 5000}, {"bank_silver", 0}, {"message", ""},
                         {"storage_opened", opened}, {"storage_items", Json::array()}, {"storage_capacity", 100},
                         {"storage_used_items", 0}});
}

} // namespace

// Double clicks through the canvas view: the second press of a double click
// never reaches the control that took the place of the first one's.
class TestLiveDialogDoubleClicks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void aClosingButtonLetsNothingThroughToTheDialogBeneath();
    void openingTheStorageDepositsNothing();
};

void TestLiveDialogDoubleClicks::aClosingButtonLetsNothingThroughToTheDialogBeneath()
{
    LiveDialogHarness h;
    h.wear(characterWithPurse(500, 500));
    QList<ShopProductModel> products;
    for (int i = 0; i < 8; ++i)
        products.append(product(u"goods-"_s + QString::number(i), 10, 10));
    GameClientProbe::shop(*h.client) = shopWith(products);
    h.changed();
    h.economy().showShopDialog();
    h.opened();
    QVERIFY(h.tapCard(u"shop-purchase-goods-2"_s));
    QCOMPARE(h.topDialog()->objectName(), u"shop-product-detail-dialog"_s);
    QWidget* gold = h.inDialog(u"shop-product-detail-purchase-gold"_s);
    QVERIFY(gold);
    const QPoint at = canvasCentreOf(h, gold);
    h.framesSent();

    DoubleClick click(h.view, at);
    click.firstClick();
    h.settle();
    // G購入 bought and closed the detail; the counter beneath has a buy
    // button right there.
    QCOMPARE(h.topDialog()->objectName(), u"shop-dialog"_s);
    KitButton* beneath = buttonAt(h, at);
    QVERIFY2(beneath, "nothing to press lies beneath the detail's button");
    QVERIFY(beneath->objectName().startsWith(u"shop-purchase-"_s));

    click.secondClick();
    h.settle();
    QCOMPARE(h.framesSent(),
             QStringList{uR"({"type":"shop.purchase","payload":{"item_id":"goods-2","quantity":1,"currency":"gold"}})"_s});
    QCOMPARE(h.openDialogs(), 1);
}

void TestLiveDialogDoubleClicks::openingTheStorageDepositsNothing()
{
    LiveDialogHarness h;
    h.wear(characterWithPurse(500, 5000));
    SubLocationModel counter;
    counter.id = u"sub-bank"_s;
    counter.locationId = u"loc-1"_s;
    counter.activityType = u"shop"_s;
    GameClientProbe::subLocation(*h.client) = counter;
    GameClientProbe::shop(*h.client) = shopWith({}, u"bank"_s);
    h.changed();
    Json bag = Json::array();
    for (int i = 1; i <= 5; ++i)
        bag.push_back(itemJson(u"ore-"_s + QString::number(i), u"ore"_s, u"鉄鉱石"_s, u"material"_s, 5));
    h.holdInBag(bag);
    h.deliverScoped(u"bank.state"_s, bankStateJson(false), kBankRoom);
    h.economy().showBankStorageDialog();
    h.opened();
    QWidget* open = h.in(u"bank-storage-open-button"_s);
    QVERIFY(open);
    const QPoint at = canvasCentreOf(h, open);

    DoubleClick click(h.view, at);
    click.firstClick();
    h.settle();
    QCOMPARE(h.framesSent(), QStringList{uR"({"type":"bank.storage.open","payload":{}})"_s});
    // The server opens the storage before the second press: the stack's
    // 預ける now stands where 預り所を開設する was.
    h.deliverScoped(u"bank.state"_s, bankStateJson(true), kBankRoom);
    KitButton* beneath = buttonAt(h, at);
    QVERIFY2(beneath, "nothing to press took the open button's place");
    QVERIFY2(beneath->objectName().startsWith(u"bank-storage-"_s), qPrintable(beneath->objectName()));

    click.secondClick();
    h.settle();
    QCOMPARE(h.framesSent(), QStringList());
}

QTEST_MAIN(TestLiveDialogDoubleClicks)
#include "tst_live_dialog_double_clicks.moc"
