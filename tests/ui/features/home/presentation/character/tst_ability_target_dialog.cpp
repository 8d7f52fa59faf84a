/*
 * Drives the ability target dialog through a real home page over a connected test client. Cases
 * set the character on a fresh SkillsHarness before show(), open the skills dialog and then the
 * target dialog stacked over it. Results are read back from the painted rows, from the frame the
 * client sends next, and from the number of dialogs still open. Opening order matters, because the
 * button that leads to the targets sits inside the skills dialog.
 */
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/list_cards.h"
#include "skills_harness.h"
#include "support/canvas_picture.h"

#include <QTest>

#include <algorithm>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// The rows of the open target list, top to bottom, as "id|title|subtitle".
QStringList shownRows(QWidget* dialog)
{
    // findChildren follows the object tree, not the screen, so the tiles are collected first and
    // ordered afterwards.
    QList<ContentSizedCardTile*> tiles;
    for (ContentSizedCardTile* tile : dialog->findChildren<ContentSizedCardTile*>()) {
        if (tile->objectName().startsWith(u"ability-target-"_s))
            tiles.append(tile);
    }
    // Heights are mapped into the dialog because a tile's own y counts from its parent, which says
    // nothing about its place on screen.
    std::sort(tiles.begin(), tiles.end(), [dialog](QWidget* a, QWidget* b) {
        return a->mapTo(dialog, QPoint()).y() < b->mapTo(dialog, QPoint()).y();
    });
    QStringList rows;
    for (ContentSizedCardTile* tile : tiles) {
        // qobject_cast gives null for a widget of another type. The part is then left empty, so
        // the row keeps its two separators and the comparison fails with a readable difference.
        auto* title = qobject_cast<PlainTextBlock*>(tile->row().title);
        auto* subtitle = qobject_cast<PlainTextBlock*>(tile->row().subtitle);
        rows.append(tile->objectName().mid(QStringLiteral("ability-target-").size()) + u"|"_s
                    + (title ? title->text() : QString()) + u"|"_s + (subtitle ? subtitle->text() : QString()));
    }
    return rows;
}

// Gives a null string when the key is absent or not a string, so a wrong frame fails in QCOMPARE
// instead of throwing from get().
QString textAt(const Json& object, const char* key)
{
    return object.is_object() && object.contains(key) && object[key].is_string()
               ? QString::fromStdString(object[key].get<std::string>())
               : QString();
}

} // namespace

// Lets lists of MemberModel travel as a test data column. The macro has to stand at global scope.
Q_DECLARE_METATYPE(ov::MemberModel)

class TestAbilityTargetDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void rows_data();
    void rows();
    void choosingSendsTheTarget();
    void closeSendsNothing();
    void snapshotWhileOpen();

private:
    // The スキル dialog and, over it, the target dialog of `ability`.
    bool openTargets(SkillsHarness& harness, const QString& ability = u"heal"_s)
    {
        // The || keeps the order: the use button is looked up in the top dialog, which must be the
        // skills dialog by then.
        if (!harness.openSkills() || !harness.pressInDialog(u"skill-use-"_s + ability))
            return false;
        // The name is checked because the skills dialog would also count as an open top dialog if
        // the press had opened nothing.
        return harness.topDialog() && harness.topDialog()->objectName() == u"ability-target-dialog-"_s + ability;
    }
};

void TestAbilityTargetDialog::rows_data()
{
    QTest::addColumn<QList<MemberModel>>("members");
    QTest::addColumn<QStringList>("expected");
    // The character: player-1, アリス, CP 40 of 100.
    QTest::newRow("own figure live, own row not first")
        << QList<MemberModel>{member(u"player-2"_s, u"ボブ"_s, 70), member(u"player-1"_s, u"アリス様"_s, 5),
                              member(u"player-0"_s, u"キャロル"_s, 20)}
        << QStringList{u"player-0|キャロル|現在CP：20/100"_s, u"player-1|アリス様（自分）|現在CP：40/100"_s,
                       u"player-2|ボブ|現在CP：70/100"_s};
    // With no entry for player-1, the row is built from the character, name included. In the case
    // above the name comes from the member entry, but the CP is the character's 40, not the
    // entry's 5.
    QTest::newRow("player missing from the members")
        << QList<MemberModel>{member(u"player-2"_s, u"ボブ"_s, 70)}
        << QStringList{u"player-1|アリス（自分）|現在CP：40/100"_s, u"player-2|ボブ|現在CP：70/100"_s};
    QTest::newRow("later duplicate wins")
        << QList<MemberModel>{member(u"player-2"_s, u"古い"_s, 1), member(u"player-2"_s, u"新しい"_s, 2)}
        << QStringList{u"player-1|アリス（自分）|現在CP：40/100"_s, u"player-2|新しい|現在CP：2/100"_s};
    // Code-unit order: capitals before small letters.
    QTest::newRow("code unit order")
        << QList<MemberModel>{member(u"b"_s, u"b"_s, 1), member(u"B"_s, u"B"_s, 1)}
        << QStringList{u"B|B|現在CP：1/100"_s, u"b|b|現在CP：1/100"_s, u"player-1|アリス（自分）|現在CP：40/100"_s};
}

void TestAbilityTargetDialog::rows()
{
    QFETCH(QList<MemberModel>, members);
    QFETCH(QStringList, expected);
    SkillsHarness harness;
    harness.useCharacter(characterWith(40, Json::array({healJson()})));
    harness.useMembers(members);
    harness.show();
    QVERIFY(openTargets(harness));
    auto* frame = qobject_cast<FramedDialog*>(harness.topDialog());
    QVERIFY(frame);
    QVERIFY(frame->findChild<QWidget*>(u"ability-target-list"_s));
    QCOMPARE(shownRows(frame), expected);
    // The id is the part before the first bar: "player-0|キャロル|…" looks for
    // "ability-target-card-player-0".
    for (const QString& row : expected)
        QVERIFY(frame->findChild<QWidget*>(u"ability-target-card-"_s + row.section(u'|', 0, 0)));
}

void TestAbilityTargetDialog::choosingSendsTheTarget()
{
    SkillsHarness harness;
    harness.useCharacter(characterWith(40, Json::array({healJson(), cureJson()})));
    // ボブ is at 100 of 100 CP, the state that might be expected to block a choice.
    harness.useMembers({member(u"player-2"_s, u"ボブ"_s, 100)});
    harness.show();
    QVERIFY(openTargets(harness, u"cure"_s));
    // Checked before the click, so that the frame read afterwards belongs to the choice and not to
    // opening the dialogs.
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
    // Another player's CP does not stop the choice.
    QVERIFY(harness.pressInDialog(u"ability-target-player-2"_s));
    const Json frame = harness.fixture.nextFrameJson();
    QCOMPARE(textAt(frame, "type"), u"ability.use"_s);
    QCOMPARE(textAt(frame["payload"], "ability_id"), u"cure"_s);
    QCOMPARE(textAt(frame["payload"], "target_player_id"), u"player-2"_s);
    // Two dialogs were open. Choosing closes the target dialog and leaves the skills dialog.
    QCOMPARE(harness.openDialogs(), 1);
}

void TestAbilityTargetDialog::closeSendsNothing()
{
    SkillsHarness harness;
    harness.useCharacter(characterWith(40, Json::array({healJson()})));
    harness.show();
    QVERIFY(openTargets(harness));
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
    QVERIFY(harness.pressInDialog(u"ability-target-dialog-heal-close"_s));
    QCOMPARE(harness.openDialogs(), 1);
    // Asked a second time, so this answer covers the close alone.
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
    QVERIFY(!harness.toast());
}

void TestAbilityTargetDialog::snapshotWhileOpen()
{
    SkillsHarness harness;
    harness.useCharacter(characterWith(40, Json::array({healJson()})));
    harness.useMembers({member(u"player-2"_s, u"ボブ"_s, 70)});
    harness.show();
    QVERIFY(openTargets(harness));
    const QStringList before = shownRows(harness.topDialog());
    // Replaces the whole list: ボブ leaves and デイヴ joins. changed() then makes the page rebuild,
    // without which unchanged rows would prove nothing.
    harness.useMembers({member(u"player-3"_s, u"デイヴ"_s, 10)});
    harness.changed();
    QCOMPARE(shownRows(harness.topDialog()), before);

    // Painted after the update, so the picture shows the dialog that stayed open through it.
    const QImage picture = grabCanvas(harness.canvas());
    OV_VERIFY_PAINTED(picture);
    OV_VERIFY_TEXTS_FIT(harness.canvas());
    OV_VERIFY_WRAPS_BALANCED(harness.canvas());
    QVERIFY(!savePagePicture(harness.canvas(), u"ability_target_dialog"_s).isEmpty());
}

QTEST_MAIN(TestAbilityTargetDialog)
#include "tst_ability_target_dialog.moc"
