#include "../items/item_harness.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/focus_visibility.h"
#include "core/presentation/modal_layer.h"
#include "features/home/presentation/input_block.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/travel/dungeon_map_dialog.h"
#include "features/home/presentation/travel/location_map_dialog.h"
#include "features/home/presentation/travel/location_map_marker.h"
#include "features/home/presentation/travel/location_travel_overlay.h"
#include "features/home/presentation/travel/travel_screens.h"
#include "support/canvas_input.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace ov::test {

namespace {

TargetModel target(const QString& id, const QString& type, const QString& activity, bool available,
                   const std::optional<QString>& destination = std::nullopt, const QString& subLocationId = {})
{
    TargetModel made;
    made.id = id;
    made.name = u"行き先 "_s + id;
    made.targetType = type;
    made.activityType = activity;
    made.available = available;
    made.destinationLocationId = destination;
    made.subLocationId = subLocationId.isEmpty() ? u"sub-"_s + id : subLocationId;
    return made;
}

LocationModel location(const QString& id, const QString& name, const QString& regionId, const QStringList& neighbours,
                       const std::optional<QString>& parent = std::nullopt, std::int64_t floor = 0)
{
    LocationModel made;
    made.id = id;
    made.name = name;
    made.regionId = regionId;
    made.regionName.clear();
    made.neighborLocationIds = neighbours;
    made.dungeonParentLocationId = parent;
    made.dungeonFloorNumber = floor;
    return made;
}

// The village the tests start in: six targets of every kind, one of them the
// room the player is in.
LocationModel village()
{
    LocationModel here = location(u"sande-town"_s, u"サンデの町"_s, u"elte-region"_s,
                                  {u"belga-forest"_s, u"elte-ruins"_s});
    here.regionName = u"エルテ地方"_s;
    here.targets = {
        target(u"gate"_s, u"exit"_s, u"travel"_s, true, u"belga-forest"_s),
        target(u"shop"_s, u"shop"_s, u"shop"_s, true),
        target(u"ghost-road"_s, u"exit"_s, u"travel"_s, true, u"nowhere"_s),
        target(u"inn"_s, u"room"_s, u"dialogue"_s, true, std::nullopt, u"room-inn"_s),
        target(u"wolf"_s, u"monster"_s, u"battle"_s, false),
        target(u"herbs"_s, u"collection"_s, u"collection"_s, false),
        target(u"box"_s, u"chest"_s, u"chest"_s, false),
        target(u"hall"_s, u"room"_s, u"dialogue"_s, false),
        target(u"bear"_s, u"monster"_s, u"battle"_s, true),
    };
    return here;
}

QList<LocationModel> world()
{
    QList<LocationModel> places = {
        village(),
        location(u"belga-forest"_s, u"ベルガの森"_s, u"elte-region"_s, {u"sande-town"_s}),
        location(u"nor-village"_s, u"ノル村"_s, u"elte-region"_s, {}),
        location(u"elte-ruins"_s, u"エルテ遺跡"_s, u"elte-region"_s, {u"sande-town"_s}),
        location(u"halni-village"_s, u"ハルニ村"_s, u"ender-region"_s, {}),
        location(u"ruins-b2"_s, u"地下二階"_s, u"elte-region"_s, {u"ruins-b1"_s}, u"elte-ruins"_s, 2),
        location(u"ruins-b1"_s, u"地下一階"_s, u"elte-region"_s, {u"ruins-b2"_s, u"ruins-b1"_s}, u"elte-ruins"_s, 1),
    };
    return places;
}

} // namespace

class TravelHarness : public ItemHarness {
public:
    TravelHarness()
    {
        GameClientProbe::locations(*client) = world();
        GameClientProbe::location(*client) = village();
        SubLocationModel inn;
        inn.id = u"room-inn"_s;
        GameClientProbe::subLocation(*client) = inn;
        images.map(u"location_backgrounds"_s, u"belga-forest"_s, u"test/forest.png"_s, forestPicture());
        images.map(u"dungeon_map_backgrounds"_s, u"elte-ruins"_s, u"assets/images/dungeon_map_backgrounds/elte-ruins.png"_s);
        show();
    }

    static QImage forestPicture()
    {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(QColor(0x2F, 0x6B, 0x3A));
        QPainter painter(&image);
        painter.fillRect(QRect(0, 140, 300, 60), QColor(0x6B, 0x4F, 0x2F));
        return image;
    }

    TravelScreens& travel() const { return HomePageStateProbe::of(*page).travel(); }
    bool travelling() const { return HomePageStateProbe::locationTravelInProgress(*page); }
    QWidget* overlay() const { return find(u"location-travel-overlay"_s); }
    // The widget `key` of the top dialog, and it is shown.
    bool shownInDialog(const QString& key) const
    {
        QWidget* widget = inDialog(key);
        return widget && widget->isVisible();
    }

    void openVisits()
    {
        travel().showSubLocationSelector();
        settle();
    }
    void openMap()
    {
        travel().showLocationSelector();
        settle();
    }

    ContentSizedCardTile* tile(const QString& targetId) const
    {
        return inDialog<ContentSizedCardTile>(u"sub-location-target-"_s + targetId);
    }
    // A click where a finger would land, with no time passing.
    static void click(QWidget* widget)
    {
        sendClick(widget);
        GameSessionFixture::drainEvents();
    }
    // The map marker buttons that react now.
    QStringList tappableMarkers(const QString& prefix) const
    {
        QStringList keys;
        QWidget* dialog = topDialog();
        for (auto* button : dialog ? dialog->findChildren<QAbstractButton*>() : QList<QAbstractButton*>()) {
            if (button->objectName().startsWith(prefix) && button->isEnabled() && !button->objectName().contains(u"arrow"_s))
                keys.append(button->objectName().mid(prefix.size()));
        }
        keys.sort();
        return keys;
    }
    void expectFrame(const QString& type, const QString& fragment)
    {
        const QString frame = nextFrame();
        QVERIFY2(frame.contains(u"\"type\":\""_s + type + u'"') && frame.contains(fragment), qPrintable(frame));
    }
};

class TravelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void visitCards_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expect"); // absent, blocked, current, travel, enter
        QTest::newRow("known destination travels") << u"gate"_s << u"travel"_s;
        QTest::newRow("plain target entered at once") << u"shop"_s << u"enter"_s;
        QTest::newRow("unknown destination entered at once") << u"ghost-road"_s << u"enter"_s;
        QTest::newRow("current room") << u"inn"_s << u"current"_s;
        QTest::newRow("waiting monster left out") << u"wolf"_s << u"absent"_s;
        QTest::newRow("spent gathering point left out") << u"herbs"_s << u"absent"_s;
        QTest::newRow("empty chest left out") << u"box"_s << u"absent"_s;
        QTest::newRow("closed room shown, not tappable") << u"hall"_s << u"blocked"_s;
        QTest::newRow("monster that is there") << u"bear"_s << u"enter"_s;
    }
    void visitCards()
    {
        QFETCH(QString, id);
        QFETCH(QString, expect);
        TravelHarness h;
        h.openVisits();
        QVERIFY(h.inDialog(u"sub-location-leave-card"_s));
        ContentSizedCardTile* tile = h.tile(id);
        if (expect == u"absent"_s) {
            QVERIFY(!tile);
            return;
        }
        QVERIFY(tile);
        QVERIFY(h.inDialog(u"sub-location-target-card-"_s + id) || expect == u"blocked"_s);
        // A card that cannot be tapped is drawn in the disabled colour.
        const bool tappable = expect != u"blocked"_s && expect != u"current"_s;
        const ColorScheme& colors = AppTheme::standard().colors;
        for (QWidget* text : {tile->row().title, tile->row().subtitle})
            QCOMPARE(static_cast<PlainTextBlock*>(text)->color(), tappable ? colors.onSurface : colors.disabled);
        if (!tappable) {
            QVERIFY(!tile->row().enabled);
            QCOMPARE(tile->row().selected, expect == u"current"_s);
            if (expect == u"blocked"_s)
                QCOMPARE(static_cast<PlainTextBlock*>(tile->row().subtitle)->text(), u"現在利用できません"_s);
            h.click(tile);
            QCOMPARE(h.openDialogs(), 1);
            QVERIFY(h.nothingSent());
            return;
        }
        QVERIFY(tile->row().enabled);
        h.click(tile);
        h.settle(); // 20 ms
        QCOMPARE(h.openDialogs(), 0);
        if (expect == u"enter"_s) {
            h.expectFrame(u"target.select"_s, u"\"target_id\":\""_s + id + u'"');
            QVERIFY(!h.travelling());
            return;
        }
        QVERIFY(h.travelling());
        h.fixture.advance(9'979ms);
        QVERIFY(h.overlay());
        QVERIFY(h.nothingSent());
        h.fixture.advance(1ms);
        h.expectFrame(u"room.join"_s, u"\"target_id\":\"gate\""_s);
        h.settle();
        QVERIFY(!h.travelling());
        QVERIFY(!h.overlay());
    }

    void doublePressSendsOnce_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("type");
        QTest::newRow("target") << u"sub-location-target-shop"_s << u"target.select"_s;
        QTest::newRow("leave") << u"sub-location-leave"_s << u"room.leave"_s;
    }
    void doublePressSendsOnce()
    {
        QFETCH(QString, key);
        QFETCH(QString, type);
        TravelHarness h;
        h.openVisits();
        auto* tile = h.inDialog<ContentSizedCardTile>(key);
        QVERIFY(tile);
        const QPointer<ContentSizedCardTile> guard(tile);
        sendClick(tile);
        if (guard)
            sendClick(tile);
        GameSessionFixture::drainEvents();
        h.expectFrame(type, {});
        QVERIFY(h.nothingSent());
    }

    void nothingChosenWithoutAUsableConnection_data()
    {
        QTest::addColumn<bool>("joining");
        QTest::newRow("a move waits for its answer") << true;
        QTest::newRow("disconnected") << false;
    }
    void nothingChosenWithoutAUsableConnection()
    {
        QFETCH(bool, joining);
        TravelHarness h;
        if (joining)
            GameClientProbe::isJoiningRoom(*h.client) = true;
        else
            GameClientProbe::connectionStatus(*h.client) = ConnectionStatus::disconnected;
        h.openVisits();
        const QList<ContentSizedCardTile*> tiles = h.topDialog()->findChildren<ContentSizedCardTile*>();
        QVERIFY(tiles.size() >= 5);
        for (const ContentSizedCardTile* tile : tiles)
            QVERIFY2(!tile->row().enabled, qPrintable(tile->objectName()));
        h.click(h.tile(u"shop"_s));
        QCOMPARE(h.openDialogs(), 1);
        popGameDialog(h.topDialog());
        h.settle();

        h.openMap();
        QVERIFY(h.inDialog(u"location-map"_s));
        QCOMPARE(h.tappableMarkers(u"location-map-marker-"_s), QStringList());
        auto* dimmed = h.inDialog<LocationMapMarkerIcon>(u"location-map-marker-icon-belga-forest"_s);
        QVERIFY(dimmed);
        QCOMPARE(dimmed->opacity(), 0.5);
        QCOMPARE(h.inDialog<LocationMapMarkerIcon>(u"location-map-marker-icon-sande-town"_s)->opacity(), 1.0);
    }

    void emptyVisitList()
    {
        TravelHarness h;
        LocationModel bare = village();
        bare.targets = {target(u"wolf"_s, u"monster"_s, u"battle"_s, false)};
        GameClientProbe::location(*h.client) = bare;
        GameClientProbe::subLocation(*h.client).reset();
        h.openVisits();
        QVERIFY(!h.inDialog(u"sub-location-leave-card"_s));
        QVERIFY(h.inDialog(u"sub-location-empty"_s));
        h.savePicture(u"travel-visit-list-empty"_s);
    }

    // A town of more places than the list shows at once: the leave card on
    // top, the last place reached with the wheel, seen whole and entered.
    void longVisitListScrollsToItsLastCard()
    {
        TravelHarness h;
        LocationModel town = village();
        for (int i = 1; i <= 9; ++i)
            town.targets.append(target(u"room-"_s + QString::number(i), u"room"_s, u"dialogue"_s, true));
        GameClientProbe::location(*h.client) = town;
        h.openVisits();
        auto* dialog = qobject_cast<FramedDialog*>(h.topDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->width(), 1008); // 960 of two columns in the frame's insets
        auto* leave = h.inDialog<ContentSizedCardTile>(u"sub-location-leave"_s);
        ContentSizedCardTile* last = h.tile(u"room-9"_s);
        QVERIFY(leave && last);
        auto* area = h.topDialog()->findChild<QScrollArea*>();
        QVERIFY(area);
        QWidget* viewport = area->viewport();
        const auto inView = [viewport](QWidget* card) {
            return viewport->rect().contains(QRect(card->mapTo(viewport, QPoint()), card->size()));
        };
        QVERIFY(inView(leave));
        for (const ContentSizedCardTile* tile : h.topDialog()->findChildren<ContentSizedCardTile*>())
            QVERIFY(tile->mapTo(viewport, QPoint()).y() >= leave->mapTo(viewport, QPoint()).y());
        QVERIFY(!inView(last));
        h.savePicture(u"travel-visit-list-long"_s);
        for (int turn = 0; turn < 20 && !inView(last); ++turn) {
            turnWheel(*h.view, viewport, viewport->rect().center());
            h.settle();
        }
        QVERIFY(inView(last));
        QCOMPARE(area->verticalScrollBar()->value(), area->verticalScrollBar()->maximum());
        h.savePicture(u"travel-visit-list-scrolled"_s);
        h.click(last);
        h.expectFrame(u"target.select"_s, u"\"target_id\":\"room-9\""_s);
    }

    void visitListPicture()
    {
        TravelHarness h;
        h.openVisits();
        h.savePicture(u"travel-visit-list"_s);
    }

    void aSecondStartIsIgnored()
    {
        TravelHarness h;
        const QList<LocationModel> places = world();
        h.travel().startLocationTravel(nullptr, places[1]);
        h.fixture.advance(5'000ms);
        h.travel().startLocationTravel(nullptr, places[3]);
        h.fixture.advance(5'000ms);
        h.expectFrame(u"room.join"_s, u"\"location_id\":\"belga-forest\""_s);
        QVERIFY(h.nothingSent());
    }

    void disposeDuringTravelSendsNothing()
    {
        TravelHarness h;
        h.travel().startLocationTravel(nullptr, world()[1]);
        h.settle();
        QVERIFY(h.overlay());
        QPointer<HomePage> page = h.page;
        h.view->setContent(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!page);
        h.fixture.advance(11'000ms);
        QVERIFY(h.nothingSent());
    }

    void heldToasts_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("unreadAtTheEnd");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a server message") << u"誰かが手を振っています"_s << false << true;
        QTest::newRow("announcement, read meanwhile") << u"お知らせがあります。設定から確認してください"_s << false << false;
        QTest::newRow("announcement, still unread") << u"お知らせがあります。設定から確認してください"_s << true << true;
    }
    void heldToasts()
    {
        QFETCH(QString, message);
        QFETCH(bool, unreadAtTheEnd);
        QFETCH(bool, shown);
        TravelHarness h;
        if (unreadAtTheEnd) {
            // The destination has a notice the player has not read.
            QList<LocationModel>& places = GameClientProbe::locations(*h.client);
            AnnouncementModel notice;
            notice.id = u"n-1"_s;
            places[1].announcements = {notice};
        }
        h.travel().startLocationTravel(nullptr, GameClientProbe::locations(*h.client)[1]);
        h.settle();
        if (message.startsWith(u"お知らせ"_s)) {
            HomePageStateProbe::pendingToastMessage(*h.page) = message;
        } else {
            h.serverMessage(message);
            h.settle();
        }
        QVERIFY(!h.toast());
        h.fixture.advance(10'000ms);
        h.settle();
        QCOMPARE(h.toast() != nullptr, shown);
        if (shown)
            QCOMPARE(h.toast()->message(), message);
    }

    void refusedMoveSaysSo()
    {
        TravelHarness h;
        h.travel().startLocationTravel(nullptr, world()[1]);
        h.settle();
        // The way closed meanwhile.
        GameClientProbe::location(*h.client)->neighborLocationIds.clear();
        h.fixture.advance(10'000ms);
        h.settle();
        QVERIFY(!h.travelling());
        QVERIFY(h.toast());
        QCOMPARE(h.toast()->message(), u"移動できませんでした"_s);
        QVERIFY(h.nothingSent());
    }

    void travelScreenBlocksThePage()
    {
        TravelHarness h;
        int shortcuts = 0;
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F7), h.page);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, [&shortcuts] { ++shortcuts; });
        const QPointer<QWidget> skills = h.page->findChild<QWidget*>(u"skills-menu-button"_s);
        QVERIFY(skills);
        h.travel().startLocationTravel(nullptr, world()[1]);
        h.settle();
        QVERIFY(h.overlay());
        QVERIFY(InputBlock::of(h.page)->isBlocked());
        QCOMPARE(skills->focusPolicy(), Qt::NoFocus);
        sendClick(skills);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
        QCoreApplication::sendEvent(skills, &press);
        QShortcutEvent fired(QKeySequence(Qt::Key_F7), false);
        QCoreApplication::sendEvent(shortcut, &fired);
        h.settle();
        QCOMPARE(h.openDialogs(), 0);
        QCOMPARE(shortcuts, 0);
        h.fixture.advance(10'000ms);
        h.settle();
        QVERIFY(!h.overlay());
        QVERIFY(!InputBlock::of(h.page)->isBlocked());
    }

    void travelScreenLook_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("label");
        QTest::newRow("with picture") << u"ベルガの森"_s << true << u"ベルガの森に移動中"_s;
        QTest::newRow("without picture") << u" ノル村 "_s << false << u"ノル村に移動中"_s;
        QTest::newRow("no name") << u"  "_s << false << u"移動中"_s;
        QTest::newRow("long name") << QString(100, QChar(u'森')) << false << QString(100, QChar(u'森')) + u"に移動中"_s;
    }
    void travelScreenLook()
    {
        QFETCH(QString, name);
        QFETCH(bool, picture);
        QFETCH(QString, label);
        TravelHarness h;
        LocationModel destination = world()[picture ? 1 : 2];
        destination.name = name;
        h.travel().startLocationTravel(nullptr, destination);
        h.settle();
        auto* image = h.find<TravelPicture>(u"location-travel-image"_s);
        QVERIFY(image);
        QCOMPARE(image->hasPicture(), picture);
        QVERIFY(std::abs(double(image->width()) / image->height() - 1.5) < 0.02);
        QVERIFY(image->width() <= 720 && image->height() <= 0.54 * 720 + 1);
        auto* text = h.find<QLabel>(u"location-traveling-label"_s);
        QCOMPARE(text->text(), label);
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QWidget* panel = h.find(u"location-travel-dialog"_s);
        QVERIFY2(panel->width() <= 760 && panel->height() <= 0.82 * 720,
                 qPrintable(u"%1x%2"_s.arg(panel->width()).arg(panel->height())));
        if (QTest::currentDataTag() != "long name"_ba)
            h.savePicture(picture ? u"travel-screen"_s : u"travel-screen-no-picture"_s);
    }

    void closesTheSelectorThatAsked()
    {
        TravelHarness h;
        h.openMap();
        QWidget* map = h.topDialog();
        const QPointer<QAbstractButton> marker =
            map->findChild<QAbstractButton*>(u"location-map-marker-belga-forest"_s);
        QVERIFY(marker && marker->isEnabled());
        // Another dialog opened over the map meanwhile stays.
        HomePageStateProbe::showSkillsDialog(*h.page);
        h.settle();
        QCOMPARE(h.openDialogs(), 2);
        QWidget* skills = h.topDialog();
        marker->click();
        h.settle();
        QVERIFY(h.travelling());
        QCOMPARE(h.openDialogs(), 1);
        QCOMPARE(h.topDialog(), skills);
    }

    void regionMap()
    {
        TravelHarness h;
        h.openMap();
        auto* frame = qobject_cast<FramedDialog*>(h.topDialog());
        QVERIFY(frame);
        auto* view = qobject_cast<LocationMapView*>(frame->content());
        QVERIFY(view);
        QCOMPARE(view->displayedRegionId(), u"elte-region"_s);
        QCOMPARE(h.inDialog<QLabel>(u"location-map-region-name"_s)->text(), u"エルテ地方"_s);
        // The floors of the ruins are not drawn; the current town is not its own neighbour.
        QVERIFY(!h.inDialog(u"location-map-marker-ruins-b1"_s));
        QCOMPARE(h.tappableMarkers(u"location-map-marker-"_s), QStringList({u"belga-forest"_s, u"elte-ruins"_s}));
        QVERIFY(h.inDialog(u"location-map-marker-current-icon-sande-town"_s));
        QVERIFY(h.inDialog(u"location-map-marker-shape-belga-forest"_s));
        QCOMPARE(h.inDialog<LocationMapMarkerIcon>(u"location-map-marker-icon-nor-village"_s)->opacity(), 0.5);
        QVERIFY(!h.shownInDialog(u"location-map-arrow-left"_s));
        h.savePicture(u"travel-region-map-elte"_s);

        // Paged to Ender, which a rebuild keeps.
        QVERIFY(h.pressInDialog(u"location-map-arrow-right"_s));
        QCOMPARE(view->displayedRegionId(), u"ender-region"_s);
        QCOMPARE(frame->heading()->findChild<QLabel*>(u"dialog-heading-title"_s)->text(), u"エンダー地方のマップ"_s);
        h.changed();
        QCOMPARE(view->displayedRegionId(), u"ender-region"_s);
        QVERIFY(h.inDialog(u"location-map-marker-halni-village"_s));
        QVERIFY(h.shownInDialog(u"location-map-arrow-left"_s));
        QVERIFY(!h.shownInDialog(u"location-map-arrow-right"_s));
        h.savePicture(u"travel-region-map-ender"_s);
    }

    // An arrow whose region has no neighbour on its far side goes away with
    // the press that pages there: pressed through the view as a mouse does,
    // back and forth, the dialog lives on and shows each region.
    void arrowsPageBackAndForthThroughTheView()
    {
        TravelHarness h;
        h.openMap();
        auto* frame = qobject_cast<FramedDialog*>(h.topDialog());
        QVERIFY(frame);
        const QPointer<FramedDialog> alive(frame);
        auto* view = qobject_cast<LocationMapView*>(frame->content());
        QVERIFY(view);
        const auto heading = [&] { return frame->heading()->findChild<QLabel*>(u"dialog-heading-title"_s)->text(); };
        for (int round = 0; round < 3; ++round) {
            QVERIFY(h.clickThroughView(h.inDialog(u"location-map-arrow-right"_s)));
            QVERIFY(alive);
            QCOMPARE(view->displayedRegionId(), u"ender-region"_s);
            QCOMPARE(heading(), u"エンダー地方のマップ"_s);
            QCOMPARE(h.inDialog<QLabel>(u"location-map-region-name"_s)->text(), u"エンダー地方"_s);
            QVERIFY(h.inDialog(u"location-map-marker-halni-village"_s));
            QVERIFY(!h.shownInDialog(u"location-map-arrow-right"_s));

            QVERIFY(h.clickThroughView(h.inDialog(u"location-map-arrow-left"_s)));
            QVERIFY(alive);
            QCOMPARE(view->displayedRegionId(), u"elte-region"_s);
            QCOMPARE(heading(), u"エルテ地方のマップ"_s);
            QVERIFY(h.inDialog(u"location-map-marker-sande-town"_s));
            QVERIFY(!h.shownInDialog(u"location-map-arrow-left"_s));
        }
        QCOMPARE(h.openDialogs(), 1);
    }

    // The session renames the region while its map is open: the heading
    // and the banner follow, and the paged-to region stays.
    void headingFollowsARenamedRegion()
    {
        TravelHarness h;
        h.openMap();
        auto* frame = qobject_cast<FramedDialog*>(h.topDialog());
        QVERIFY(frame);
        const auto heading = [&] { return frame->heading()->findChild<QLabel*>(u"dialog-heading-title"_s)->text(); };
        QCOMPARE(heading(), u"エルテ地方のマップ"_s);
        QList<LocationModel> places = world();
        for (LocationModel& place : places) {
            if (place.regionId == u"elte-region"_s)
                place.regionName = u"新エルテ地方"_s;
        }
        GameClientProbe::locations(*h.client) = places;
        LocationModel here = village();
        here.regionName = u"新エルテ地方"_s;
        GameClientProbe::location(*h.client) = here;
        h.changed();
        QCOMPARE(h.topDialog(), frame);
        QCOMPARE(heading(), u"新エルテ地方のマップ"_s);
        QCOMPARE(h.inDialog<QLabel>(u"location-map-region-name"_s)->text(), u"新エルテ地方"_s);

        // Paged away, the rename of the region shown follows too.
        QVERIFY(h.clickThroughView(h.inDialog(u"location-map-arrow-right"_s)));
        for (LocationModel& place : places) {
            if (place.regionId == u"ender-region"_s)
                place.regionName = u"新エンダー地方"_s;
        }
        GameClientProbe::locations(*h.client) = places;
        h.changed();
        QCOMPARE(heading(), u"新エンダー地方のマップ"_s);
        QCOMPARE(h.inDialog<QLabel>(u"location-map-region-name"_s)->text(), u"新エンダー地方"_s);
    }

    void ownNeighbourIsTappable()
    {
        TravelHarness h;
        LocationModel here = village();
        here.neighborLocationIds.append(here.id);
        GameClientProbe::location(*h.client) = here;
        h.openMap();
        QVERIFY(h.tappableMarkers(u"location-map-marker-"_s).contains(u"sande-town"_s));
    }

    void noLocationShowsElte()
    {
        TravelHarness h;
        GameClientProbe::location(*h.client).reset();
        h.openMap();
        QCOMPARE(h.inDialog<QLabel>(u"location-map-region-name"_s)->text(), u"エルテ地方"_s);
        QCOMPARE(h.tappableMarkers(u"location-map-marker-"_s), QStringList());
        QVERIFY(h.topDialog()->findChildren<QWidget*>(QRegularExpression(u"current-icon"_s)).isEmpty());
    }

    void magiaMap()
    {
        TravelHarness h;
        QList<LocationModel> places;
        const QStringList names = {u"マギアの都"_s, u"北の塔"_s, u"南の塔"_s, u"星見の丘"_s, u"ワルター海岸"_s,
                                   QString(100, QChar(u'長'))};
        for (int i = 0; i < names.size(); ++i) {
            LocationModel place = location(u"m-"_s + QString::number(i), names[i], u"magia-region"_s, {});
            // Two of them at one point.
            place.mapPosition = LocationMapPositionModel{i < 2 ? 0.5 : 0.15 * i, i < 2 ? 0.45 : 0.3 + 0.1 * i};
            places.append(place);
        }
        places[0].neighborLocationIds = {u"m-1"_s};
        GameClientProbe::locations(*h.client) = places;
        GameClientProbe::location(*h.client) = places[0];
        h.openMap();
        const QRectF first = h.inDialog<LocationMapCanvas>(u"location-map"_s)->markerGroupRect(u"m-0"_s);
        const QRectF second = h.inDialog<LocationMapCanvas>(u"location-map"_s)->markerGroupRect(u"m-1"_s);
        const int labelHeight = h.inDialog(u"location-map-marker-label-m-0"_s)->height();
        QVERIFY(std::abs(first.top() - second.top()) >= labelHeight + 4);
        QRect longest = h.inDialog(u"location-map-marker-label-m-5"_s)->geometry();
        QCOMPARE(longest.left(), 0);
        QCOMPARE(longest.width(), h.inDialog(u"location-map"_s)->width());
        h.savePicture(u"travel-region-map-magia"_s);
    }

    // A marker whose position lies far outside the map is drawn whole on it.
    void outlyingMarkersStayOnTheMap()
    {
        TravelHarness h;
        QList<LocationModel> places = world();
        places[2].mapPosition = LocationMapPositionModel{1e300, 1e300};  // nor-village
        places[3].mapPosition = LocationMapPositionModel{-1e300, -2.0}; // elte-ruins
        GameClientProbe::locations(*h.client) = places;
        h.openMap();
        auto* canvas = h.inDialog<LocationMapCanvas>(u"location-map"_s);
        QVERIFY(canvas);
        for (const QString& id : {u"nor-village"_s, u"elte-ruins"_s}) {
            const QRectF group = canvas->markerGroupRect(id);
            QVERIFY2(QRectF(canvas->rect()).contains(group), qPrintable(id));
            QVERIFY(canvas->rect().contains(h.inDialog(u"location-map-marker-"_s + id)->geometry()));
            QVERIFY(canvas->rect().contains(h.inDialog(u"location-map-marker-label-"_s + id)->geometry()));
        }
    }

    void floorConnectors()
    {
        QCOMPARE(DungeonMapDialog::buildFloorConnector(false).height, 42.0);
        QCOMPARE(DungeonMapDialog::buildFloorConnector(false).glyphSize, 20.0);
        QCOMPARE(DungeonMapDialog::buildFloorConnector(true).height, 20.0);
        QCOMPARE(DungeonMapDialog::buildFloorConnector(true).glyphSize, 16.0);
    }

    void dungeonFloors_data()
    {
        QTest::addColumn<int>("floors");
        QTest::addColumn<int>("connector");
        QTest::newRow("one floor") << 1 << 0;
        QTest::newRow("two floors") << 2 << 42;
        QTest::newRow("eight floors") << 8 << 20;
    }
    void dungeonFloors()
    {
        QFETCH(int, floors);
        QFETCH(int, connector);
        TravelHarness h;
        QList<LocationModel> places = {location(u"elte-ruins"_s, u"エルテ遺跡"_s, u"elte-region"_s, {})};
        // Listed deepest first: the map orders them by number.
        for (int i = floors; i >= 1; --i) {
            places.append(location(u"f"_s + QString::number(i), u"地下"_s + QString::number(i) + u"階"_s,
                                   u"elte-region"_s, {u"f"_s + QString::number(i + 1), u"f1"_s}, u"elte-ruins"_s, i));
        }
        GameClientProbe::locations(*h.client) = places;
        GameClientProbe::location(*h.client) = places.last(); // f1
        h.openMap();
        auto* frame = qobject_cast<FramedDialog*>(h.topDialog());
        QCOMPARE(frame->heading()->findChild<QLabel*>(u"dialog-heading-title"_s)->text(), u"エルテ遺跡のマップ"_s);
        auto* column = h.inDialog<DungeonFloorColumn>(u"dungeon-map-floors"_s);
        QVERIFY(column);
        QCOMPARE(column->nodes().size(), floors);
        for (int i = 0; i < floors; ++i)
            QCOMPARE(column->nodes()[i].floor.id, u"f"_s + QString::number(i + 1));
        if (floors > 1)
            QCOMPARE(column->connectorHeight(), double(connector));
        // The current floor never reacts, even as its own neighbour.
        QVERIFY(!h.inDialog<QAbstractButton>(u"dungeon-map-marker-f1"_s)->isEnabled());
        QCOMPARE(column->nodes()[0].opacity, 1.0);
        if (floors > 1) {
            QVERIFY(h.inDialog<QAbstractButton>(u"dungeon-map-marker-f2"_s)->isEnabled());
            QCOMPARE(h.tappableMarkers(u"dungeon-map-marker-"_s), QStringList({u"f2"_s}));
        }
        if (floors > 2)
            QCOMPARE(column->nodes()[2].opacity, 0.62);
        h.savePicture(u"travel-dungeon-map-"_s + QString::number(floors));
        if (floors < 2)
            return;
        // A click where the (shrunk) second floor is drawn travels there.
        const QPointF at = column->columnTransform().map(column->naturalRowRect(1).center());
        sendClickAt(column, at.toPoint());
        h.settle();
        QVERIFY(h.travelling());
        QCOMPARE(h.openDialogs(), 0);
    }

    // A map opened with the pointer gives no marker, floor or arrow the
    // keyboard: Space and Enter go nowhere, no ring shows, and nothing
    // travels until the player moves in with Tab.
    void aMapOpenedByAPressTakesNoKeys_data()
    {
        QTest::addColumn<bool>("dungeon");
        QTest::newRow("region map") << false;
        QTest::newRow("dungeon floor map") << true;
    }
    void aMapOpenedByAPressTakesNoKeys()
    {
        QFETCH(bool, dungeon);
        TravelHarness h;
        h.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
        if (dungeon) {
            QList<LocationModel> places = world();
            places.append(location(u"ruins-b3"_s, u"地下三階"_s, u"elte-region"_s, {u"ruins-b2"_s}, u"elte-ruins"_s, 3));
            GameClientProbe::locations(*h.client) = places;
            GameClientProbe::location(*h.client) = places.at(5); // ruins-b2, the floors above and below reachable
        }
        QWidget* opener = h.find(u"action-button-移動する"_s);
        QVERIFY(opener);
        clickThroughView(*h.view, QPointF(opener->mapTo(h.canvas(), opener->rect().center())),
                         directInputTime() += 10'000);
        h.settle();
        QWidget* dialog = h.topDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), dungeon ? u"dungeon-map-dialog"_s : u"location-map-dialog"_s);
        // The dialog itself holds the keyboard, none of its controls.
        QWidget* holder = h.canvas()->focusWidget();
        QVERIFY(holder && ModalLayer::isOpen(holder) && !dialog->isAncestorOf(holder));
        for (QWidget* widget : dialog->findChildren<QWidget*>())
            QVERIFY2(!showsFocusRing(widget), qPrintable(widget->objectName()));
        const auto pressKeys = [&h] {
            for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
                QTest::keyClick(h.view, key);
                h.settle();
            }
        };
        pressKeys();
        QVERIFY(!h.travelling());
        QVERIFY(h.nothingSent());
        QCOMPARE(h.topDialog(), dialog);
        // A marker or floor holding the focus without showing it (the
        // player has not moved with Tab) lets the keys pass too.
        auto* reachable = h.inDialog<QAbstractButton>(dungeon ? u"dungeon-map-marker-ruins-b1"_s
                                                              : u"location-map-marker-belga-forest"_s);
        QVERIFY(reachable && reachable->isEnabled());
        reachable->setFocus();
        QVERIFY(!showsFocusRing(reachable));
        pressKeys();
        QVERIFY(!h.travelling());
        QVERIFY(h.nothingSent());
        if (!dungeon)
            return;
        // From the dialog, Tab takes the player to the first floor, ringed,
        // and Space goes there.
        holder->setFocus();
        QTest::keyClick(h.view, Qt::Key_Tab);
        QWidget* focused = h.canvas()->focusWidget();
        QVERIFY(focused && dialog->isAncestorOf(focused) && showsFocusRing(focused));
        QTest::keyClick(h.view, Qt::Key_Space);
        h.settle();
        QVERIFY(h.travelling());
    }

    void dungeonWithoutTravel()
    {
        TravelHarness h;
        QList<LocationModel> places = world();
        GameClientProbe::locations(*h.client) = places;
        GameClientProbe::location(*h.client) = places[6]; // ruins-b1
        GameClientProbe::isJoiningRoom(*h.client) = true;
        h.openMap();
        auto* column = h.inDialog<DungeonFloorColumn>(u"dungeon-map-floors"_s);
        QVERIFY(column);
        QCOMPARE(h.tappableMarkers(u"dungeon-map-marker-"_s), QStringList());
        QCOMPARE(column->nodes()[1].opacity, 0.62);
        QCOMPARE(column->nodes()[0].opacity, 1.0);
    }
};

} // namespace ov::test

QTEST_MAIN(ov::test::TravelTest)
#include "tst_travel.moc"
