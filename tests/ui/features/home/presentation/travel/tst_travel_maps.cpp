/*
 * Drives the region map and the dungeon floor map through a TravelHarness, with the places and the
 * player's position written straight into the client by GameClientProbe. A test sets that data
 * before it opens the map, or calls h.changed() after a later write so that the open dialog takes
 * it in. Results are read from widgets found by object name, where a marker's name ends in its
 * location id, and from the nodes of the painted floor column. Presses go either to a control or
 * through the graphics view, and the tests then ask whether the page turned, travel began or the
 * dialog closed.
 */
#include "travel_harness.h"

#include "support/focus_ring.h"

namespace ov::test {

// The region and dungeon maps.
class TravelMapsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Uses the harness's own world, with the player in sande-town. Pages one way only, to Ender;
    // the way back is left to arrowsPageBackAndForthThroughTheView().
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
        // Compared as a whole list, so a marker too many fails as well as one missing. nor-village
        // is drawn but is not in the list, and its icon is at half opacity below.
        QCOMPARE(h.tappableMarkers(u"location-map-marker-"_s), QStringList({u"belga-forest"_s, u"elte-ruins"_s}));
        QVERIFY(h.inDialog(u"location-map-marker-current-icon-sande-town"_s));
        QVERIFY(h.inDialog(u"location-map-marker-shape-belga-forest"_s));
        QCOMPARE(h.inDialog<LocationMapMarkerIcon>(u"location-map-marker-icon-nor-village"_s)->opacity(), 0.5);
        // Elte is the first region, so there is nothing to page to on the left. At Ender the right
        // arrow is the one that goes, so paging does not wrap around.
        QVERIFY(!h.shownInDialog(u"location-map-arrow-left"_s));
        h.savePicture(u"travel-region-map-elte"_s);

        // Paged to Ender, which a rebuild keeps.
        QVERIFY(h.pressInDialog(u"location-map-arrow-right"_s));
        QCOMPARE(view->displayedRegionId(), u"ender-region"_s);
        QCOMPARE(frame->heading()->findChild<QLabel*>(u"dialog-heading-title"_s)->text(), u"エンダー地方のマップ"_s);
        // The data is untouched here. The player still stands in Elte, so a rebuild that chose its
        // region from the player's position again would jump back from Ender.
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
        // Turns null if the dialog is destroyed during a press. The raw `frame` and `view` would
        // dangle then, so `alive` is checked before either is used again.
        const QPointer<FramedDialog> alive(frame);
        auto* view = qobject_cast<LocationMapView*>(frame->content());
        QVERIFY(view);
        // Looks the label up at each call, so no label pointer is kept across a page turn that may
        // replace it.
        const auto heading = [&] { return frame->heading()->findChild<QLabel*>(u"dialog-heading-title"_s)->text(); };
        // Each round ends on Elte, where the right arrow is shown again, so the next round can
        // start with it. Going round more than once presses arrows that have already been hidden
        // and brought back.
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
        // Paging turned the page within the one dialog: none was stacked on top and none was
        // closed.
        QCOMPARE(h.openDialogs(), 1);
    }

    // The paging arrows take Tab and Space as every control does: the one
    // the keyboard is on shows its ring, whole, on the window, and Space
    // pages.
    void arrowsShowTheirRingAndPageWithSpace()
    {
        TravelHarness h;
        h.openMap();
        auto* view = qobject_cast<LocationMapView*>(qobject_cast<FramedDialog*>(h.topDialog())->content());
        QVERIFY(view);
        QWidget* right = h.inDialog(u"location-map-arrow-right"_s);
        QVERIFY(right);
        WindowKeys keys(*h.view);
        // Tabs until the arrow has the focus, without relying on how many controls come before it.
        // The limit of 40 makes an arrow that Tab cannot reach fail at the check below instead of
        // looping forever.
        for (int press = 0; press < 40 && !right->hasFocus(); ++press)
            keys.click(Qt::Key_Tab);
        QVERIFY(right->hasFocus());
        QVERIFY(showsFocusRing(right));
        // Looks at the ring as it appears on the window, not only at whether the control wants
        // one, so a ring cut off by a neighbour or an edge is noticed. On failure describe()
        // supplies the message.
        const RingOnWindow ring = ringOnWindow(*h.view, right, [&h] { h.settle(); });
        QVERIFY2(ring.whole(int(kFocusRingWidth)), qPrintable(ring.describe()));
        h.savePicture(u"travel-region-map-arrow-ring"_s);
        // The arrow still has the focus it gained by Tab, so Space acts on it.
        keys.click(Qt::Key_Space);
        h.settle();
        QCOMPARE(view->displayedRegionId(), u"ender-region"_s);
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
        // This copy is kept for the whole test: the second rename is made on top of the first, so
        // the Elte name stays changed when the list is written again.
        QList<LocationModel> places = world();
        for (LocationModel& place : places) {
            if (place.regionId == u"elte-region"_s)
                place.regionName = u"新エルテ地方"_s;
        }
        GameClientProbe::locations(*h.client) = places;
        // The region's name is held twice, in the list of places and in the current location. Both
        // are changed before h.changed(), so the dialog never sees the two disagree.
        LocationModel here = village();
        here.regionName = u"新エルテ地方"_s;
        GameClientProbe::location(*h.client) = here;
        h.changed();
        // The same pointer means the open dialog was updated in place, not closed and opened
        // again.
        QCOMPARE(h.topDialog(), frame);
        QCOMPARE(heading(), u"新エルテ地方のマップ"_s);
        QCOMPARE(h.inDialog<QLabel>(u"location-map-region-name"_s)->text(), u"新エルテ地方"_s);

        // Paged away, the rename of the region shown follows too.
        QVERIFY(h.clickThroughView(h.inDialog(u"location-map-arrow-right"_s)));
        for (LocationModel& place : places) {
            if (place.regionId == u"ender-region"_s)
                place.regionName = u"新エンダー地方"_s;
        }
        // Only the list is written this time. The player is still in Elte, so the current location
        // says nothing about Ender and the new name has to come from the places.
        GameClientProbe::locations(*h.client) = places;
        h.changed();
        QCOMPARE(heading(), u"新エンダー地方のマップ"_s);
        QCOMPARE(h.inDialog<QLabel>(u"location-map-region-name"_s)->text(), u"新エンダー地方"_s);
    }

    // The current town becomes tappable once its own id is among its neighbours; regionMap() shows
    // that it is not by default. The dungeon map differs: there the current floor stays disabled
    // even as its own neighbour.
    void ownNeighbourIsTappable()
    {
        TravelHarness h;
        LocationModel here = village();
        here.neighborLocationIds.append(here.id);
        GameClientProbe::location(*h.client) = here;
        h.openMap();
        QVERIFY(h.tappableMarkers(u"location-map-marker-"_s).contains(u"sande-town"_s));
    }

    // With no current location the map falls back to Elte. What can be reached comes from the
    // current location's neighbours, so no marker is tappable, and no place is marked as the
    // current one.
    void noLocationShowsElte()
    {
        TravelHarness h;
        GameClientProbe::location(*h.client).reset();
        h.openMap();
        QCOMPARE(h.inDialog<QLabel>(u"location-map-region-name"_s)->text(), u"エルテ地方"_s);
        QCOMPARE(h.tappableMarkers(u"location-map-marker-"_s), QStringList());
        // The pattern matches anywhere in an object name, so this rules out a current-place icon
        // for every id, not just for sande-town.
        QVERIFY(h.topDialog()->findChildren<QWidget*>(QRegularExpression(u"current-icon"_s)).isEmpty());
    }

    void magiaMap()
    {
        TravelHarness h;
        QList<LocationModel> places;
        // The last name is 100 characters long, to make a label that cannot fit on the map in one
        // piece.
        const QStringList names = {u"マギアの都"_s, u"北の塔"_s, u"南の塔"_s, u"星見の丘"_s, u"ワルター海岸"_s,
                                   QString(100, QChar(u'長'))};
        for (int i = 0; i < names.size(); ++i) {
            // The ids run from m-0 to m-5. m-0 and m-1 share the point (0.5, 0.45); the others
            // step down to the right, m-2 at (0.3, 0.5) and m-5 at (0.75, 0.8).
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
        // Markers at one point have to be moved apart vertically by at least a label's height and
        // 4 more, or one name would cover the other. Either may be the upper one, hence the
        // absolute difference.
        QVERIFY(std::abs(first.top() - second.top()) >= labelHeight + 4);
        QRect longest = h.inDialog(u"location-map-marker-label-m-5"_s)->geometry();
        // A label too long for the map takes exactly the map's width from its left edge, although
        // its marker stands at 0.75 of that width.
        QCOMPARE(longest.left(), 0);
        QCOMPARE(longest.width(), h.inDialog(u"location-map"_s)->width());
        h.savePicture(u"travel-region-map-magia"_s);
    }

    // A marker whose position lies far outside the map is drawn whole on it.
    void outlyingMarkersStayOnTheMap()
    {
        TravelHarness h;
        QList<LocationModel> places = world();
        // The indexes here rely on the order of world(). 1e300 is finite but far beyond what an
        // int can hold, so the position must be limited while it is still a double; converting it
        // first would be undefined.
        places[2].mapPosition = LocationMapPositionModel{1e300, 1e300};  // nor-village
        places[3].mapPosition = LocationMapPositionModel{-1e300, -2.0}; // elte-ruins
        GameClientProbe::locations(*h.client) = places;
        h.openMap();
        auto* canvas = h.inDialog<LocationMapCanvas>(u"location-map"_s);
        QVERIFY(canvas);
        for (const QString& id : {u"nor-village"_s, u"elte-ruins"_s}) {
            const QRectF group = canvas->markerGroupRect(id);
            // The group's rectangle and the geometry of the two widgets are checked separately, so
            // a correct calculation with wrongly placed widgets still fails. The widget checks
            // read geometry() as canvas coordinates, which fits widgets that are direct children
            // of the canvas.
            QVERIFY2(QRectF(canvas->rect()).contains(group), qPrintable(id));
            QVERIFY(canvas->rect().contains(h.inDialog(u"location-map-marker-"_s + id)->geometry()));
            QVERIFY(canvas->rect().contains(h.inDialog(u"location-map-marker-label-"_s + id)->geometry()));
        }
    }

    // The flag picks the compact form: 20 high with a glyph of 16, against 42 and 20.
    // dungeonFloors() expects these same heights, 42 for two floors and 20 for eight.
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
        // A single floor has nothing to connect, so its 0 is a filler that the test does not
        // compare.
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
            // Floor i names floor i + 1 and f1 as its neighbours. For f1 that means f2 and itself;
            // for the deepest floor the first id belongs to no place in the list, which the map
            // has to put up with. f1 is appended last, so places.last() below is the top floor.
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
        // Being disabled does not dim the current floor. f3, which is no neighbour of f1, is the
        // one drawn at 0.62.
        QCOMPARE(column->nodes()[0].opacity, 1.0);
        if (floors > 1) {
            QVERIFY(h.inDialog<QAbstractButton>(u"dungeon-map-marker-f2"_s)->isEnabled());
            // f1 lists itself as a neighbour too, yet f2 alone can be tapped.
            QCOMPARE(h.tappableMarkers(u"dungeon-map-marker-"_s), QStringList({u"f2"_s}));
        }
        if (floors > 2)
            QCOMPARE(column->nodes()[2].opacity, 0.62);
        h.savePicture(u"travel-dungeon-map-"_s + QString::number(floors));
        if (floors < 2)
            return;
        // A click where the (shrunk) second floor is drawn travels there.
        const QPointF at = column->columnTransform().map(column->naturalRowRect(1).center());
        // naturalRowRect() is in the column's unscaled layout, and columnTransform() takes its
        // centre to where the row is painted. With the column shrunk, a click at the unscaled
        // position could land on another floor.
        sendClickAt(column, at.toPoint());
        h.settle();
        QVERIFY(h.travelling());
        // Starting to travel closes the map as well.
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
        // Focus and key events depend on the window being active, so the test waits for that
        // before it presses anything.
        h.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
        if (dungeon) {
            QList<LocationModel> places = world();
            // ruins-b3 goes on the end of the list, so the index 5 used below still means
            // ruins-b2.
            places.append(location(u"ruins-b3"_s, u"地下三階"_s, u"elte-region"_s, {u"ruins-b2"_s}, u"elte-ruins"_s, 3));
            GameClientProbe::locations(*h.client) = places;
            GameClientProbe::location(*h.client) = places.at(5); // ruins-b2, the floors above and below reachable
        }
        QWidget* opener = h.find(u"action-button-移動する"_s);
        QVERIFY(opener);
        // Presses the real button through the view instead of calling h.openMap(), since opening
        // by pointer is what is being tested. The input time is moved on in place by 10'000, which
        // sets this press well apart from earlier ones.
        clickThroughView(*h.view, QPointF(opener->mapTo(h.canvas(), opener->rect().center())),
                         directInputTime() += 10'000);
        h.settle();
        QWidget* dialog = h.topDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), dungeon ? u"dungeon-map-dialog"_s : u"location-map-dialog"_s);
        // The dialog itself holds the keyboard, none of its controls.
        QWidget* holder = h.canvas()->focusWidget();
        // The focus has to be on an open modal layer that lies outside the dialog. That keeps the
        // keys away from the page beneath while no marker, floor or arrow receives them.
        QVERIFY(holder && ModalLayer::isOpen(holder) && !dialog->isAncestorOf(holder));
        for (QWidget* widget : dialog->findChildren<QWidget*>())
            QVERIFY2(!showsFocusRing(widget), qPrintable(widget->objectName()));
        // Settles after each key, so the effect of one is complete before the next is sent.
        const auto pressKeys = [&h] {
            for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
                QTest::keyClick(h.view, key);
                h.settle();
            }
        };
        pressKeys();
        QVERIFY(!h.travelling());
        QVERIFY(h.nothingSent());
        // The keys did not close the map or replace it either.
        QCOMPARE(h.topDialog(), dialog);
        // A marker or floor holding the focus without showing it (the
        // player has not moved with Tab) lets the keys pass too.
        auto* reachable = h.inDialog<QAbstractButton>(dungeon ? u"dungeon-map-marker-ruins-b1"_s
                                                              : u"location-map-marker-belga-forest"_s);
        QVERIFY(reachable && reachable->isEnabled());
        // setFocus() without an argument gives Qt::OtherFocusReason, not a Tab reason, so the
        // control has the focus but shows no ring.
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
        // The focus was just put back on the modal layer, so this Tab enters the dialog from
        // outside and does not continue from the floor focused above.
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
        // Joining a room blocks travel: no floor can be tapped, and the second floor fades to the
        // 0.62 of one out of reach, while the current floor stays fully opaque.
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

// QTEST_MAIN supplies the application object that widgets need. The moc file has to be included
// below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ov::test::TravelMapsTest)
#include "tst_travel_maps.moc"
