#include "live_dialog_rows.h"

#include "features/home/presentation/kit/kit_button.h"
#include "support/canvas_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// The enabled kit button under `at` on the canvas now, if any.
QWidget* buttonAt(LiveDialogHarness& h, QPoint at)
{
    for (QWidget* w = h.canvas()->childAt(at); w; w = w->parentWidget()) {
        if (auto* button = qobject_cast<KitButton*>(w))
            return button->isButtonEnabled() ? button : nullptr;
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            return button->isEnabled() ? button : nullptr;
    }
    return nullptr;
}

const LiveDialogRow& dialogRow(const QString& name)
{
    for (const LiveDialogRow& row : liveDialogRows()) {
        if (row.name == name)
            return row;
    }
    qFatal("no such live dialog row");
}

// Opens the live dialog of the table row `name` and hands over its control
// `key`.
QWidget* openRow(LiveDialogHarness& h, const QString& name, const QString& key)
{
    dialogRow(name).open(h);
    return h.in(key);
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

Json herb(const QString& instanceId, int quantity)
{
    return itemJson(instanceId, u"herb"_s, u"薬草"_s, u"material"_s, quantity);
}

// ---- The table

// What stands under the pointer when the second press comes.
enum class Beneath {
    another, // another control took the place of the one pressed first
    same,    // the control pressed first, kept through its dialog's rebuild
};

struct DoubleClickCase {
    QString name;
    // Opens the dialog and hands over the control double clicked.
    std::function<QWidget*(LiveDialogHarness&)> open;
    // The server's answer to the first click, before the second press.
    std::function<void(LiveDialogHarness&)> between;
    Beneath beneath = Beneath::another;
    // The command types sent, in order.
    QStringList sends;
    // What the screen shows afterwards; empty when right, else what is
    // wrong.
    std::function<QString(LiveDialogHarness&)> shows;
    // Where along the control's width the player presses.
    double across = 0.5;
};

QString oneDialog(LiveDialogHarness& h, const QString& key)
{
    return h.openKeys() == QStringList{key} ? QString() : h.openKeys().join(u' ');
}

QList<DoubleClickCase> cases()
{
    QList<DoubleClickCase> table;

    // G購入 buys and closes the detail; the counter beneath has a buy
    // button right there.
    table.append({u"G購入 closes the detail over a buy button"_s,
                  [](LiveDialogHarness& h) -> QWidget* {
                      h.wear(characterWithPurse(500, 500));
                      QList<ShopProductModel> products;
                      for (int i = 0; i < 8; ++i)
                          products.append(product(u"goods-"_s + QString::number(i), 10, 10));
                      GameClientProbe::shop(*h.client) = shopWith(products);
                      h.changed();
                      h.economy().showShopDialog();
                      h.opened();
                      if (!h.tapCard(u"shop-purchase-goods-2"_s))
                          return nullptr;
                      return h.inDialog(u"shop-product-detail-purchase-gold"_s);
                  },
                  {},
                  Beneath::another,
                  {u"shop.purchase"_s},
                  [](LiveDialogHarness& h) { return oneDialog(h, u"shop-dialog"_s); }});

    // 売却 sells the last piece of the first stack; the server takes the
    // stack away and the next row's 売却 moves up under the pointer.
    table.append({u"売却 of a one-piece stack, the next row moved up"_s,
                  [](LiveDialogHarness& h) -> QWidget* {
                      QWidget* opened = openRow(h, u"buy-back"_s, u"shop-sell-herb-h1"_s);
                      if (!opened)
                          return nullptr;
                      h.holdInBag(Json::array({herb(u"h0"_s, 1), herb(u"h1"_s, 12), herb(u"h2"_s, 4)}));
                      return h.in(u"shop-sell-herb-h0"_s);
                  },
                  [](LiveDialogHarness& h) { h.holdInBag(Json::array({herb(u"h1"_s, 12), herb(u"h2"_s, 4)})); },
                  Beneath::another,
                  {u"shop.sell"_s},
                  [](LiveDialogHarness& h) {
                      return h.in(u"shop-sell-herb-h1"_s) ? QString() : u"the next row is gone"_s;
                  }});

    // 装備を外す closes the item menu over the bag, whose cards (a press on
    // one opens its menu) lie beneath the left of it.
    table.append({u"装備を外す closes the menu over the bag's cards"_s,
                  [](LiveDialogHarness& h) -> QWidget* {
                      h.wear(characterWearing(Json::array(
                          {pieceJson(u"iron-sword"_s, u"鉄の剣"_s, u"right_hand"_s, u"weapon"_s, u"worn-1"_s)})));
                      if (!openRow(h, u"bag"_s, u"inventory-exchange-accept"_s))
                          return nullptr;
                      Json bag = Json::array();
                      for (int i = 0; i < 30; ++i)
                          bag.push_back(herb(u"herb-"_s + QString::number(i), 1 + i));
                      h.holdInBag(bag);
                      const std::optional<InventoryItemModel> sword = h.items().inventoryItemByInstanceId(u"worn-1"_s);
                      if (!sword)
                          return nullptr;
                      h.items().showInventoryItemMenu(*sword);
                      h.settle();
                      return h.inDialog(u"inventory-item-action-equip"_s);
                  },
                  {},
                  Beneath::another,
                  {u"equipment.unequip"_s},
                  [](LiveDialogHarness& h) { return oneDialog(h, u"inventory-dialog"_s); },
                  0.15});

    // A control pressed again and again stays the same control through the
    // change its press makes: a double click counts twice. `control` is
    // pressed in the dialog of the table's `row`, and `count` shows the count.
    const auto countsTwice = [](const QString& name, const QString& row, const QString& control,
                                const QString& count, const QString& expected) -> DoubleClickCase {
        return {name,
                [row, control](LiveDialogHarness& h) { return openRow(h, row, control); },
                {},
                Beneath::same,
                {},
                [count, expected](LiveDialogHarness& h) {
                    const QString shown = h.textIn(count);
                    return shown == expected ? QString() : count + u" shows "_s + shown;
                }};
    };
    table.append(countsTwice(u"a digit's plus, pressed twice"_s, u"bank transfer"_s,
                             u"bank-digit-plus-transfer-amount-9"_s, u"bank-digit-transfer-amount-9"_s, u"2"_s));
    table.append(countsTwice(u"a storage count's plus, pressed twice"_s, u"bank storage"_s,
                             u"bank-storage-plus-deposit-ore-1"_s, u"bank-storage-chosen-deposit-ore-1"_s,
                             u"3 / 5"_s));
    // A material's minus at the workbench, whose row its press changes.
    table.append(countsTwice(u"a material's minus, pressed twice"_s, u"workbench execution"_s,
                             u"craft-material-minus-0-A"_s, u"craft-material-count-0-A"_s, u"1"_s));
    return table;
}

QStringList commandTypes(const QStringList& frames)
{
    QStringList types;
    for (const QString& frame : frames) {
        const qsizetype start = frame.indexOf(u"\"type\":\""_s) + 8;
        types.append(frame.mid(start, frame.indexOf(u'"', start) - start));
    }
    return types;
}

} // namespace

// Double clicks as the window system delivers them, through the canvas view:
// the second press of a double click never reaches a control that took the
// place of the first one's, and reaches a control kept in its place.
class TestLiveDialogDoubleClicks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void secondPress_data();
    void secondPress();
    void aDoublePressOnAFormOpenerFocusesAsOnePress_data();
    void aDoublePressOnAFormOpenerFocusesAsOnePress();
};

void TestLiveDialogDoubleClicks::secondPress_data()
{
    QTest::addColumn<int>("index");
    const QList<DoubleClickCase> table = cases();
    for (int i = 0; i < table.size(); ++i)
        QTest::newRow(qPrintable(table[i].name)) << i;
}

void TestLiveDialogDoubleClicks::secondPress()
{
    QFETCH(int, index);
    const DoubleClickCase row = cases().at(index);
    LiveDialogHarness h;
    const QPointer<QWidget> control = row.open(h);
    QVERIFY2(control, "the row's control is not there");
    scrollIntoSight(control);
    h.settle();
    const QRect seen = control->visibleRegion().boundingRect();
    const QPoint at = control->mapTo(h.canvas(), QPoint(seen.left() + int(seen.width() * row.across), seen.center().y()));
    h.framesSent();

    const quint64 time = directInputTime() + 10'000;
    clickThroughView(*h.view, QPointF(at), time);
    GameSessionFixture::drainEvents();
    h.settle();
    if (row.between)
        row.between(h);
    QWidget* beneath = h.canvas()->childAt(at);
    if (row.beneath == Beneath::another) {
        QVERIFY2(beneath && beneath != control && ModalLayer::isOpen(beneath) && h.topDialog()->isAncestorOf(beneath),
                 "nothing of a dialog took the control's place");
    } else {
        QVERIFY2(control && buttonAt(h, at) == control, "the control was not kept in its place");
    }
    secondClickThroughView(*h.view, QPointF(at), time + quint64(QApplication::doubleClickInterval()) / 2);
    directInputTime() = time + 10'000;
    GameSessionFixture::drainEvents();
    h.settle();

    QCOMPARE(commandTypes(h.framesSent()), row.sends);
    const QString wrong = row.shows(h);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// A press the layer drops changes nothing, the focus included: a form
// opened by a double click has its field focused as a single click leaves
// it.
void TestLiveDialogDoubleClicks::aDoublePressOnAFormOpenerFocusesAsOnePress_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("focused");
    for (const bool twice : {false, true}) {
        const char* clicks = twice ? "double click" : "click";
        QTest::addRow("新規通報, %s", clicks) << u"report-new-button"_s << twice << u"report-incident-at-input"_s;
        QTest::addRow("取り引きを開始, %s", clicks) << u"trade-request-start-t1"_s << twice << u"trade-quantity-input-input"_s;
    }
}

void TestLiveDialogDoubleClicks::aDoublePressOnAFormOpenerFocusesAsOnePress()
{
    QFETCH(QString, opener);
    QFETCH(bool, doubleClick);
    QFETCH(QString, focused);
    LiveDialogHarness h;
    h.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    if (opener.startsWith(u"report"_s)) {
        dialogRow(u"report list"_s).open(h);
    } else {
        bobIsHere(h);
        h.deliver(u"trade.opened"_s, incomingTradeJson(u"t1"_s));
        h.notices().showFriendRequestDialog();
        h.opened();
    }
    QWidget* control = h.in(opener);
    QVERIFY(control);
    const QPointF at(control->mapTo(h.canvas(), control->rect().center()));
    const quint64 time = directInputTime() + 10'000;
    clickThroughView(*h.view, at, time);
    GameSessionFixture::drainEvents();
    h.settle();
    if (doubleClick)
        secondClickThroughView(*h.view, at, time + quint64(QApplication::doubleClickInterval()) / 2);
    directInputTime() = time + 10'000;
    GameSessionFixture::drainEvents();
    h.settle();

    QWidget* holder = h.canvas()->focusWidget();
    QVERIFY2(holder && holder->objectName() == focused, holder ? qPrintable(holder->objectName()) : "nothing");
    QVERIFY(holder->hasFocus());
}

QTEST_MAIN(TestLiveDialogDoubleClicks)
#include "tst_live_dialog_double_clicks.moc"
