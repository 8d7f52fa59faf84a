/*
 * Drives the visit list, the map and the journey through the page, and checks both what is on
 * screen and which frames go out. A choice in the list either sends target.select at once or, for
 * an exit to a known place, starts a journey that covers the page and sends room.join after ten
 * seconds. Tests move the clock by hand, and the 20 ms of settle() count towards those ten
 * seconds. Each test body builds its own TravelHarness, so changes made through the probes stay
 * within it.
 */
#include "travel_harness.h"

namespace ov::test {

// The visit list, the journey between rooms and its screen.
class TravelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void visitCards_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expect"); // absent, blocked, current, travel, enter
        // An exit travels only if its destination is among the client's places. gate leads to
        // belga-forest and travels; ghost-road leads to an id that world() lacks, so it is entered
        // like a plain target.
        QTest::newRow("known destination travels") << u"gate"_s << u"travel"_s;
        QTest::newRow("plain target entered at once") << u"shop"_s << u"enter"_s;
        QTest::newRow("unknown destination entered at once") << u"ghost-road"_s << u"enter"_s;
        QTest::newRow("current room") << u"inn"_s << u"current"_s;
        // Being unavailable has two effects: monsters, gathering points and chests drop out of the
        // list, while a room such as hall stays as a blocked card. The bear shows that a monster
        // is not hidden for its type alone.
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
        // The leave card is there because the harness puts the player in a room. emptyVisitList()
        // covers the case without one.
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
        // static_cast checks nothing at run time, so title and subtitle must both really be
        // PlainTextBlock.
        for (QWidget* text : {tile->row().title, tile->row().subtitle})
            QCOMPARE(static_cast<PlainTextBlock*>(text)->color(), tappable ? colors.onSurface : colors.disabled);
        if (!tappable) {
            QVERIFY(!tile->row().enabled);
            QCOMPARE(tile->row().selected, expect == u"current"_s);
            if (expect == u"blocked"_s)
                QCOMPARE(static_cast<PlainTextBlock*>(tile->row().subtitle)->text(), u"現在利用できません"_s);
            // The row's flags alone do not prove that a tap is ignored, so a real click is sent as
            // well: the list stays open and no frame goes out.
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
        // settle() has used 20 ms since the click, so this makes 9999 and the journey must still
        // be running. One more millisecond completes the 10000, and the join goes out.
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
        // The first click may delete the card. The guard then turns null, and the second click is
        // not sent to a dead object.
        const QPointer<ContentSizedCardTile> guard(tile);
        sendClick(tile);
        if (guard)
            sendClick(tile);
        // Drained only after both clicks, so the second one arrives before work queued by the
        // first has run.
        GameSessionFixture::drainEvents();
        // The empty fragment accepts any frame of the type. It takes the first frame, and nothing
        // may be left behind it.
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
        // Without this the loop below would pass on an empty list without checking a single card.
        QVERIFY(tiles.size() >= 5);
        for (const ContentSizedCardTile* tile : tiles)
            QVERIFY2(!tile->row().enabled, qPrintable(tile->objectName()));
        h.click(h.tile(u"shop"_s));
        QCOMPARE(h.openDialogs(), 1);
        // The list is closed first, so that topDialog() means the map from here on.
        popGameDialog(h.topDialog());
        h.settle();

        h.openMap();
        QVERIFY(h.inDialog(u"location-map"_s));
        // No marker reacts, yet the markers stay on the map: a neighbour is drawn at half opacity,
        // the place the player is in at full.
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
        // Two things empty the list: its one target is an unavailable monster, which is left out,
        // and without a current room there is no leave card.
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
        // The new ids differ from those of the village, so tile() finds each card by name. room-9
        // is added last and should be the last card.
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
        // A card counts as in view only when its whole rectangle lies inside the viewport. mapTo()
        // includes the current scroll offset, so the same check works before and after the wheel
        // turns.
        const auto inView = [viewport](QWidget* card) {
            return viewport->rect().contains(QRect(card->mapTo(viewport, QPoint()), card->size()));
        };
        QVERIFY(inView(leave));
        // Level with the leave card is allowed, since the list has two columns and a card may
        // stand beside it. The loop also meets the leave card itself.
        for (const ContentSizedCardTile* tile : h.topDialog()->findChildren<ContentSizedCardTile*>())
            QVERIFY(tile->mapTo(viewport, QPoint()).y() >= leave->mapTo(viewport, QPoint()).y());
        QVERIFY(!inView(last));
        h.savePicture(u"travel-visit-list-long"_s);
        // The limit of 20 turns makes a list that does not scroll fail at the check below instead
        // of looping for ever.
        for (int turn = 0; turn < 20 && !inView(last); ++turn) {
            turnWheel(*h.view, viewport, viewport->rect().center());
            h.settle();
        }
        QVERIFY(inView(last));
        // At the maximum there is nothing further down, so no card is hidden below the last one.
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
        // This is ten seconds after the first start but only five after the second. A join for
        // belga-forest now shows that the second call neither restarted the clock nor changed the
        // destination.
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
        // Objects given to deleteLater() normally wait for the event loop. Sending these events by
        // hand destroys the page now, and the QPointer confirms it before the clock moves on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!page);
        // 11 seconds is past the arrival time, so a timer that had outlived the page would have
        // fired by now.
        h.fixture.advance(11'000ms);
        QVERIFY(h.nothingSent());
    }

    // Messages that come in during a journey are held until it ends. A server message is then
    // shown in any case; the announcement hint is shown only if there is still something unread.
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
            // The hint is put straight into the page's held message, while the other text comes in
            // as a message from the server.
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
        // In this context the shortcut belongs to the page and its children, so it is one that the
        // travel screen has to silence.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, [&shortcuts] { ++shortcuts; });
        const QPointer<QWidget> skills = h.page->findChild<QWidget*>(u"skills-menu-button"_s);
        QVERIFY(skills);
        h.travel().startLocationTravel(nullptr, world()[1]);
        h.settle();
        QVERIFY(h.overlay());
        QVERIFY(InputBlock::of(h.page)->isBlocked());
        // Without a focus policy the button cannot be reached with Tab either, so the keyboard has
        // no way round the overlay.
        QCOMPARE(skills->focusPolicy(), Qt::NoFocus);
        sendClick(skills);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
        QCoreApplication::sendEvent(skills, &press);
        // A key press passed to sendEvent() does not go through Qt's shortcut map, so it would not
        // trigger the shortcut in any case. The shortcut's own event is sent by hand to show that
        // the block stops that too.
        QShortcutEvent fired(QKeySequence(Qt::Key_F7), false);
        QCoreApplication::sendEvent(shortcut, &fired);
        h.settle();
        QCOMPARE(h.openDialogs(), 0);
        QCOMPARE(shortcuts, 0);
        h.fixture.advance(10'000ms);
        h.settle();
        QVERIFY(!h.overlay());
        // The block has to be lifted together with the overlay, or the page would stay dead after
        // the journey.
        QVERIFY(!InputBlock::of(h.page)->isBlocked());
    }

    void travelScreenLook_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("label");
        QTest::newRow("with picture") << u"ベルガの森"_s << true << u"ベルガの森に移動中"_s;
        // The name is trimmed before it goes into the label. One that is blank after trimming
        // leaves the bare 移動中 without a place in front.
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
        // Index 1 is belga-forest, which has a mapped picture, and index 2 is nor-village, which
        // has none. Only the name is replaced; the id, which the picture is mapped under, stays.
        LocationModel destination = world()[picture ? 1 : 2];
        destination.name = name;
        h.travel().startLocationTravel(nullptr, destination);
        h.settle();
        auto* image = h.find<TravelPicture>(u"location-travel-image"_s);
        QVERIFY(image);
        QCOMPARE(image->hasPicture(), picture);
        // Sizes are whole pixels and cannot always give exactly 1.5, hence the tolerance.
        QVERIFY(std::abs(double(image->width()) / image->height() - 1.5) < 0.02);
        // 0.54 x 720 = 388.8, with 1 more for rounding. The panel around the picture may be up to
        // 0.82 x 720 = 590.4 high.
        QVERIFY(image->width() <= 720 && image->height() <= 0.54 * 720 + 1);
        auto* text = h.find<QLabel>(u"location-traveling-label"_s);
        QCOMPARE(text->text(), label);
        // A QLabel left on its default guesses the format from the text. Plain text keeps a name
        // that looks like markup from being drawn as rich text.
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
        // click() is called on the button itself, because another dialog now lies over the map.
        marker->click();
        h.settle();
        QVERIFY(h.travelling());
        // The map was not the top dialog, so closing it must aim at the selector that started the
        // journey. Popping the top one would also leave one dialog open, which is why the next
        // check compares the dialog itself.
        QCOMPARE(h.openDialogs(), 1);
        QCOMPARE(h.topDialog(), skills);
    }
};

} // namespace ov::test

// As in the other test program, the moc output has to follow the class, which is declared in this
// .cpp.
QTEST_MAIN(ov::test::TravelTest)
#include "tst_travel.moc"
