/*
 * Checks two horizontal strips of option buttons, one for portraits and one for face icons: where
 * the buttons stand, how a choice is reported and shown, and how few buttons a long strip makes.
 * Each test builds its own strip over the fake images that init() sets up again, then reads back
 * geometry, pixels, accessibility data or the strip's counters. Tests that read geometry first
 * show the strip and wait for exposure. The outline test renders without a window.
 */
#include "features/game/presentation/character_carousels.h"
#include "features/game/presentation/character_visual.h"
#include "support/fake_game_images.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

CharacterImageOptionModel portraitOption(const QString& id)
{
    CharacterImageOptionModel option;
    option.id = id;
    option.name = id;
    return option;
}

CharacterIconOptionModel iconOption(const QString& id, const QString& name)
{
    CharacterIconOptionModel option;
    option.id = id;
    option.name = name;
    return option;
}

qsizetype indexOfId(const QList<CharacterIconOptionModel>& options, const QString& id)
{
    for (qsizetype index = 0; index < options.size(); ++index) {
        if (options.at(index).id == id)
            return index;
    }
    return -1;
}

// The differences of the three channels are added up and must stay under 24: 10, 10 and 3 pass, 8,
// 8 and 8 do not. Only the first colour's alpha is checked, so the painted pixel goes first.
bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 24
           && a.alpha() > 200;
}

} // namespace

class TestCharacterCarousels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void portraitStripHeight_data();
    void portraitStripHeight();
    void portraitStripLaysOutItsOptions();
    void pressReportsTheOptionAndKeepsNoSelection();
    void selectionIsOutlined();
    void iconStripItems();
    void aLongStripMakesTheOptionsInView();
    void newOptionsChangeTheStripInPlace_data();
    void newOptionsChangeTheStripInPlace();
    void tabMakesTheNextOption();

private:
    test::FakeGameImages m_images;
    QStringList m_selected;
};

void TestCharacterCarousels::init()
{
    // One test object serves all test functions and data rows, so pictures and recorded ids left
    // by one would otherwise reach the next.
    m_images = {};
    m_selected.clear();
    // Just these two ids get pictures; others, such as "unmapped" or "look-7", must still get
    // working buttons.
    for (const QString& id : {u"knight"_s, u"mage"_s}) {
        m_images.map(u"characters"_s, id, u"assets/images/characters/"_s + id + u".png"_s);
        m_images.addImage(u"assets/images/characters/"_s + id + u".png"_s, test::solidImage(40, 60, Qt::red));
        m_images.map(u"character_icons"_s, id, u"assets/images/icons/"_s + id + u".png"_s);
        m_images.addImage(u"assets/images/icons/"_s + id + u".png"_s, test::solidImage(30, 30, Qt::red));
    }
}

void TestCharacterCarousels::portraitStripHeight_data()
{
    QTest::addColumn<double>("itemWidth");
    QTest::addColumn<double>("height");
    // The item width less 16 px of margins is the picture's width, its height is one and a half
    // times that, and the margins are added back: 96 gives 80, then 120, then 136.
    QTest::newRow("96") << 96.0 << 136.0;
    QTest::newRow("computed") << 120.0 << 172.0;
    QTest::newRow("only margins") << 16.0 << 16.0;
    // A negative picture width counts as zero. Without that floor, 10 would give -6 * 1.5 + 16 =
    // 7.
    QTest::newRow("narrower than its margins") << 10.0 << 16.0;
}

void TestCharacterCarousels::portraitStripHeight()
{
    QFETCH(double, itemWidth);
    QFETCH(double, height);
    QCOMPARE(characterImageStripHeight(itemWidth), height);
}

void TestCharacterCarousels::portraitStripLaysOutItsOptions()
{
    const QList<CharacterImageOptionModel> options = {portraitOption(u"knight"_s), portraitOption(u"unmapped"_s),
                                                      portraitOption(u"mage"_s), portraitOption(u"knight-2"_s)};
    CharacterImageCarousel strip(options, u"mage"_s, {}, 96, u"portrait"_s, m_images);
    // Just the width is chosen here, the height being the strip's own. Four items of 96 and three
    // gaps of 10 take 414 px, so 250 leaves 164 to scroll.
    strip.resize(250, strip.height());
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));

    QCOMPARE(strip.height(), 136);
    const QList<CarouselOptionButton*> items = strip.items();
    QCOMPARE(items.size(), 4);
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->objectName(), u"portrait-"_s + options[i].id);
        // An item and its gap take 106 px, so the four start at 0, 106, 212 and 318.
        QCOMPARE(items[i]->geometry(), QRect(i * 106, 0, 96, 136));
    }
    // Each portrait in its 2:3 frame inside the 8 px margin; one without a
    // picture is an empty box but its item keeps its place.
    const auto* mapped = items[0]->findChild<CharacterImageView*>();
    QVERIFY(mapped->hasImage());
    QCOMPARE(mapped->geometry(), QRect(8, 8, 80, 120));
    QVERIFY(!items[1]->findChild<CharacterImageView*>()->hasImage());
    // Wider than the view, so it scrolls sideways.
    QCOMPARE(strip.scrollArea()->horizontalScrollBar()->maximum(), 4 * 96 + 3 * 10 - 250);
}

void TestCharacterCarousels::pressReportsTheOptionAndKeepsNoSelection()
{
    auto strip = std::make_unique<CharacterImageCarousel>(
        QList{portraitOption(u"knight"_s), portraitOption(u"mage"_s)}, u"knight"_s,
        [this](const QString& id) { m_selected.append(id); }, 96, u"portrait"_s, m_images);
    strip->resize(300, strip->height());
    strip->show();
    QVERIFY(QTest::qWaitForWindowExposed(strip.get()));

    CarouselOptionButton* mage = strip->findChild<CarouselOptionButton*>(u"portrait-mage"_s);
    QTest::mouseClick(mage, Qt::LeftButton, {}, mage->rect().center());
    QCOMPARE(m_selected, QStringList{u"mage"_s});
    // A press only reports the id. The selection stays on the knight until the owner calls
    // setSelectedId(), which keeps the same buttons.
    QVERIFY(!mage->isSelected());
    QVERIFY(strip->items().first()->isSelected());

    strip->setSelectedId(u"mage"_s);
    QVERIFY(mage->isSelected());
    QVERIFY(!strip->items().first()->isSelected());

    // The owner may replace the strip from inside the callback.
    CharacterIconCarousel* replaced = nullptr;
    auto icons = std::make_unique<CharacterIconCarousel>(
        QList{iconOption(u"knight"_s, u"騎士"_s)}, QString(), Qt::black,
        [&](const QString& id) {
            m_selected.append(id);
            // Destroys the strip, and with it the button whose click is still being handled.
            // Anything the carousel touched after calling back would be freed memory.
            delete replaced;
            replaced = nullptr;
        },
        104, 88, u"icon"_s, m_images);
    // The callback's delete must be the only one, so the unique_ptr gives up ownership before the
    // click.
    replaced = icons.release();
    // click() runs the callback before it returns, so the lines below read the list and the
    // cleared pointer but not the strip.
    replaced->items().first()->click();
    QCOMPARE(m_selected.last(), u"knight"_s);
    QCOMPARE(replaced, nullptr);
}

void TestCharacterCarousels::selectionIsOutlined()
{
    const ColorScheme& colors = AppTheme::standard().colors;
    CharacterIconCarousel strip({iconOption(u"knight"_s, u"騎士"_s), iconOption(u"mage"_s, u"魔導士"_s)},
                                u"knight"_s, Qt::black, {}, 104, 88, u"icon"_s, m_images, colors);
    strip.resize(300, strip.height());
    QImage picture(strip.size(), QImage::Format_ARGB32_Premultiplied);
    // Pixels that nothing paints must stay at alpha 0, hence the clear fill and a render that
    // leaves out the window background.
    picture.fill(Qt::transparent);
    strip.render(&picture, {}, {}, QWidget::DrawChildren);

    // 3 px in the primary colour round the chosen one, 1 px in the outline
    // colour round the others.
    const int middle = 52;
    // Row 52 is half way down the 104 px strip, where it crosses the left side of an outline. A 3
    // px line covers columns 0 to 2.
    QVERIFY(near(picture.pixelColor(1, middle), colors.primary));
    QVERIFY(near(picture.pixelColor(2, middle), colors.primary));
    const int second = 98;
    QVERIFY(near(picture.pixelColor(second, middle), colors.outline));
    // Column 100 lies past the 1 px line but short of the face icon, which starts at 104. A 3 px
    // line would colour it.
    QCOMPARE(picture.pixelColor(second + 2, middle).alpha(), 0);
}

void TestCharacterCarousels::iconStripItems()
{
    const QColor chosen(0x26, 0x32, 0x38);
    CharacterIconCarousel strip({iconOption(u"knight"_s, u"騎士"_s), iconOption(u"mage"_s, u"魔導士"_s)},
                                u"mage"_s, chosen, {}, 104, 88, u"appearance-icon"_s, m_images);
    strip.resize(400, strip.height());
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));

    QCOMPARE(strip.height(), 104);
    const QList<CarouselOptionButton*> items = strip.items();
    QCOMPARE(items[0]->objectName(), u"appearance-icon-knight"_s);
    // The second item follows one 88 px item and a 10 px gap. With 8 px above and below, the strip
    // is 104 high.
    QCOMPARE(items[1]->geometry(), QRect(98, 8, 88, 88));
    // A 76 px face icon centred in the 88 px square.
    const auto* icon = items[1]->findChild<CharacterFaceIcon*>();
    QCOMPARE(icon->objectName(), u"character-face-icon-76.0"_s);
    QCOMPARE(icon->geometry(), QRect(6, 6, 76, 76));

    for (CarouselOptionButton* item : items) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(item);
        QVERIFY(element);
        QCOMPARE(element->role(), QAccessible::PushButton);
        // The outline is only visual, so the choice must also reach assistive tools, for the
        // chosen item and no other.
        QCOMPARE(element->state().selected, item == items[1]);
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(items[0])->text(QAccessible::Name), u"アイコン画像 騎士"_s);
    QCOMPARE(QAccessible::queryAccessibleInterface(items[1])->text(QAccessible::Name), u"アイコン画像 魔導士"_s);
}

// 3,000 options in a strip 400 wide: only the buttons in or near the view
// are made, and wherever the strip is scrolled its options stand where they
// would if every one were made.
void TestCharacterCarousels::aLongStripMakesTheOptionsInView()
{
    constexpr qsizetype kOptions = 3000;
    QList<CharacterImageOptionModel> options;
    for (qsizetype i = 0; i < kOptions; ++i)
        options.append(portraitOption(u"look-"_s + QString::number(i)));
    // The selected option is the last one, far from the view at first, so the strip must remember
    // the choice until that button is made.
    CharacterImageCarousel strip(options, u"look-2999"_s, {}, 96, u"portrait"_s, m_images);
    strip.resize(400, strip.height());
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));

    QCOMPARE(strip.count(), kOptions);
    QVERIFY2(strip.items().size() < 20, qPrintable(QString::number(strip.items().size())));
    QScrollBar* bar = strip.scrollArea()->horizontalScrollBar();
    QCOMPARE(bar->maximum(), int(kOptions) * 106 - 10 - 400);
    for (const int value : {bar->maximum() / 3, bar->maximum()}) {
        bar->setValue(value);
        QCoreApplication::processEvents();
        // The option at the view's left edge, perhaps partly scrolled out. A third of 317590 is
        // 105863, which gives 998; the far end gives 2996.
        const qsizetype first = value / 106;
        for (qsizetype index = first; index < std::min(kOptions, first + 4); ++index) {
            // itemAt() answers null for an option whose button is not made, so the pointer is
            // tested before use.
            CarouselOptionButton* item = strip.itemAt(index);
            QVERIFY2(item && item->isVisible(), qPrintable(QString::number(index)));
            QCOMPARE(item->objectName(), u"portrait-look-"_s + QString::number(index));
            QCOMPARE(item->geometry(), QRect(int(index) * 106, 0, 96, 136));
        }
    }
    QVERIFY(strip.itemAt(kOptions - 1)->isSelected());
    // A running total over both jumps: passing thousands of options must not make their buttons on
    // the way.
    QVERIFY2(strip.itemsMade() < 200, qPrintable(QString::number(strip.itemsMade())));
}

using OptionsChange = std::function<void(QList<CharacterIconOptionModel>& options)>;
Q_DECLARE_METATYPE(OptionsChange)

void TestCharacterCarousels::newOptionsChangeTheStripInPlace_data()
{
    QTest::addColumn<OptionsChange>("change");
    // The most buttons made and dressed (the button after the last one
    // shown may be made already).
    QTest::addColumn<int>("made");
    QTest::addColumn<int>("dressed");
    QTest::addColumn<QString>("gone"); // the id whose button goes, if any
    // A button belongs to an id. With a new id at place 2, the old button goes and another is made
    // there.
    QTest::newRow("an option in view takes another look")
        << OptionsChange([](QList<CharacterIconOptionModel>& options) { options[2].id = u"new"_s; }) << 1 << 1
        << u"icon-2"_s;
    QTest::newRow("an option in view renamed")
        << OptionsChange([](QList<CharacterIconOptionModel>& options) { options[2].name = u"改名"_s; }) << 0 << 1
        << QString();
    QTest::newRow("an option far away changed")
        << OptionsChange([](QList<CharacterIconOptionModel>& options) { options[2500].id = u"new"_s; }) << 0 << 0
        << QString();
    // The options all move one place right, but buttons move along with their ids, so just the new
    // option needs one made.
    QTest::newRow("an option come before")
        << OptionsChange([](QList<CharacterIconOptionModel>& options) { options.insert(0, iconOption(u"new"_s, u"新"_s)); })
        << 1 << 1 << QString();
    QTest::newRow("an option gone before")
        << OptionsChange([](QList<CharacterIconOptionModel>& options) { options.removeAt(0); }) << 1 << 1
        << u"icon-0"_s;
    QTest::newRow("the same options") << OptionsChange([](QList<CharacterIconOptionModel>&) {}) << 0 << 0 << QString();
}

// New options among 3,000 make the buttons of the options that came into
// view and dress again those whose option shows otherwise; every other
// button stays, at its option's place, and the strip stays where it was
// scrolled.
void TestCharacterCarousels::newOptionsChangeTheStripInPlace()
{
    QFETCH(OptionsChange, change);
    QFETCH(int, made);
    QFETCH(int, dressed);
    QFETCH(QString, gone);
    QList<CharacterIconOptionModel> options;
    for (int i = 0; i < 3000; ++i)
        options.append(iconOption(u"icon-"_s + QString::number(i), u"顔"_s + QString::number(i)));
    CharacterIconCarousel strip(options, QString(), Qt::black, {}, 104, 88, u"icon"_s, m_images);
    strip.resize(400, strip.height());
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    // Guarded pointers turn null when a button is destroyed, which shows the ones that survived
    // without touching a dead one.
    QHash<QString, QPointer<CarouselOptionButton>> before;
    for (CarouselOptionButton* item : strip.items())
        before.insert(item->optionId(), item);
    const int madeBefore = strip.itemsMade();
    const int dressedBefore = strip.itemsDressed();

    change(options);
    strip.setOptions(options);
    // Objects given to deleteLater() live on until their event is handled. Handling it here makes
    // the pointers to dropped buttons null before they are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY2(strip.itemsMade() - madeBefore <= made, qPrintable(QString::number(strip.itemsMade() - madeBefore)));
    QVERIFY2(strip.itemsDressed() - dressedBefore <= dressed,
             qPrintable(QString::number(strip.itemsDressed() - dressedBefore)));
    QCOMPARE(strip.scrollArea()->horizontalScrollBar()->value(), 0);
    for (auto kept = before.cbegin(); kept != before.cend(); ++kept) {
        QCOMPARE(kept.value().isNull(), kept.key() == gone);
        // A kept button stands at its place in the new list: after an insertion in front, "icon-2"
        // moves from 196 to 294.
        if (kept.value())
            QCOMPARE(kept.value()->geometry().x(), 98 * int(indexOfId(options, kept.key())));
    }
    // Five options touch the 400 px view: the fifth starts at 392, so 8 px of it show.
    for (qsizetype index = 0; index < 5; ++index) {
        CarouselOptionButton* item = strip.itemAt(index);
        QVERIFY(item && item->isVisible());
        QCOMPARE(item->optionId(), options.at(index).id);
        QCOMPARE(item->geometry().x(), 98 * int(index));
        QCOMPARE(QAccessible::queryAccessibleInterface(item)->text(QAccessible::Name),
                 u"アイコン画像 "_s + options.at(index).name);
    }
}

// Tab goes from option to option past the buttons made, each made and
// brought into view; Shift+Tab comes back the same way.
void TestCharacterCarousels::tabMakesTheNextOption()
{
    QList<CharacterImageOptionModel> options;
    for (int i = 0; i < 300; ++i)
        options.append(portraitOption(u"look-"_s + QString::number(i)));
    CharacterImageCarousel strip(options, QString(), {}, 96, u"portrait"_s, m_images);
    strip.resize(400, strip.height());
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    strip.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&strip));
    // Option 40 starts at 4240 px, so it has no button yet and cannot be in the focus chain when
    // the presses begin.
    QVERIFY(!strip.itemAt(40));
    strip.itemAt(0)->setFocus(Qt::TabFocusReason);
    // Keys go to the window rather than to one button, so each press lands on whichever button has
    // the focus by then.
    QWindow* window = strip.windowHandle();
    for (int press = 0; press < 40; ++press)
        QTest::keyClick(window, Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    QCOMPARE(focused, strip.itemAt(40));
    const QRect inView(focused->mapTo(strip.scrollArea()->viewport(), QPoint(0, 0)), focused->size());
    QVERIFY2(strip.scrollArea()->viewport()->rect().contains(inView), qPrintable(QString::number(inView.x())));
    for (int press = 0; press < 40; ++press)
        QTest::keyClick(window, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), strip.itemAt(0));
    QCOMPARE(strip.scrollArea()->horizontalScrollBar()->value(), 0);
}

QTEST_MAIN(TestCharacterCarousels)
#include "tst_character_carousels.moc"
