#include "features/game/presentation/character_carousels.h"
#include "features/game/presentation/character_visual.h"
#include "support/fake_game_images.h"

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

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

private:
    test::FakeGameImages m_images;
    QStringList m_selected;
};

void TestCharacterCarousels::init()
{
    m_images = {};
    m_selected.clear();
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
    QTest::newRow("96") << 96.0 << 136.0;
    QTest::newRow("computed") << 120.0 << 172.0;
    QTest::newRow("only margins") << 16.0 << 16.0;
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
    strip.resize(250, strip.height());
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));

    QCOMPARE(strip.height(), 136);
    const QList<CarouselOptionButton*> items = strip.items();
    QCOMPARE(items.size(), 4);
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->objectName(), u"portrait-"_s + options[i].id);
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
            delete replaced;
            replaced = nullptr;
        },
        104, 88, u"icon"_s, m_images);
    replaced = icons.release();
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
    picture.fill(Qt::transparent);
    strip.render(&picture, {}, {}, QWidget::DrawChildren);

    // 3 px in the primary colour round the chosen one, 1 px in the outline
    // colour round the others.
    const int middle = 52;
    QVERIFY(near(picture.pixelColor(1, middle), colors.primary));
    QVERIFY(near(picture.pixelColor(2, middle), colors.primary));
    const int second = 98;
    QVERIFY(near(picture.pixelColor(second, middle), colors.outline));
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
    QCOMPARE(items[1]->geometry(), QRect(98, 8, 88, 88));
    // A 76 px face icon centred in the 88 px square.
    const auto* icon = items[1]->findChild<CharacterFaceIcon*>();
    QCOMPARE(icon->objectName(), u"character-face-icon-76.0"_s);
    QCOMPARE(icon->geometry(), QRect(6, 6, 76, 76));

    for (CarouselOptionButton* item : items) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(item);
        QVERIFY(element);
        QCOMPARE(element->role(), QAccessible::PushButton);
        QCOMPARE(element->state().selected, item == items[1]);
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(items[0])->text(QAccessible::Name), u"アイコン画像 騎士"_s);
    QCOMPARE(QAccessible::queryAccessibleInterface(items[1])->text(QAccessible::Name), u"アイコン画像 魔導士"_s);
}

QTEST_MAIN(TestCharacterCarousels)
#include "tst_character_carousels.moc"
