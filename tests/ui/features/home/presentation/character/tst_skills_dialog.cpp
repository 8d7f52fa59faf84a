/*
 * Checks the dialog that lists the abilities a character can use outside battle: the text on each
 * card, which abilities are listed or disabled and why, and how the open dialog reacts when the
 * client's state changes. Most tests set the character and members on a SkillsHarness, show its
 * page, open the dialog and then press or inspect widgets by key. subtitle() instead builds single
 * cards directly. Probe classes write client state straight in where a test needs a particular
 * situation.
 */
#include "../kit_test_images.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/character/skills_dialog.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/kit/two_column_list.h"
#include "skills_harness.h"
#include "support/canvas_picture.h"

#include <QLabel>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// A null root, a missing label and a label without text all give an empty string, so an empty
// expectation also covers a label that should not exist.
QString labelText(QWidget* root, const QString& key)
{
    auto* label = root ? root->findChild<QLabel*>(key) : nullptr;
    return label ? label->text() : QString();
}

// Opens the スキル dialog over the page and saves the canvas.
void picture(SkillsHarness& harness, const QString& name)
{
    harness.show();
    // A failure here returns from picture() only; pictures() therefore asks QTest whether the test
    // has failed before it goes on.
    QVERIFY(harness.openSkills());
    harness.frame();
    const QImage image = grabCanvas(harness.canvas());
    OV_VERIFY_PAINTED(image);
    OV_VERIFY_TEXTS_FIT(harness.canvas());
    OV_VERIFY_WRAPS_BALANCED(harness.canvas());
    QVERIFY(!savePagePicture(harness.canvas(), name).isEmpty());
}

} // namespace

// Holds no state of its own: the tests create their harness or kit locally, so nothing carries
// over from one data row to the next.
class TestSkillsDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void subtitle_data();
    void subtitle();
    void cards_data();
    void cards();
    void choosingOneselfAtFullCpToasts();
    void followsTheClientWhileOpen();
    void keepsTheOpeningCharacterWhenItGoes();
    void staysClosedWithoutACharacter();
    void pictures();
};

// The parts come in a fixed order, joined by " · ": type or school, strength, CP cost,
// description. A part with nothing to show is left out together with its separator.
void TestSkillsDialog::subtitle_data()
{
    QTest::addColumn<QString>("ability");
    QTest::addColumn<QString>("expected");
    QTest::newRow("force heal") << R"({"id":"h","kind":"magic","magic_school":"recovery","effect_type":"cp_recovery",
        "force_power":1.5,"cp_cost":4,"description":"仲間を癒す"})"
                                << u"回復魔法 · 理力倍率 1.5 · CP消費 4 · 仲間を癒す"_s;
    QTest::newRow("cost 0 counts 1, no description") << R"({"id":"c","kind":"magic","magic_school":"recovery",
        "effect_type":"cure_poison","cp_cost":0})"
                                                     << u"回復魔法 · CP消費 1"_s;
    QTest::newRow("negative cost") << R"({"id":"c","kind":"magic","magic_school":"recovery",
        "effect_type":"cure_poison","cp_cost":-4})"
                                   << u"回復魔法 · CP消費 1"_s;
    QTest::newRow("effect amount reads 回復量") << R"({"id":"c","kind":"magic","magic_school":"recovery",
        "effect_type":"cure_poison","effect_power":30,"cp_cost":2})"
                                                << u"回復魔法 · 回復量 30 · CP消費 2"_s;
    // Being passive replaces the school name but keeps the cost, since this is still magic. The
    // factor 2.0 is printed as 2.
    QTest::newRow("passive magic") << R"({"id":"p","kind":"magic","skill_type":"passive","magic_school":"recovery",
        "effect_type":"cp_recovery","force_power":2.0,"cp_cost":3})"
                                   << u"パッシブスキル · 理力倍率 2 · CP消費 3"_s;
    // A passive skill shows no cost, although subtitle() hands its card a cost of max(0, 1) = 1.
    QTest::newRow("passive skill has no cost") << R"({"id":"s","kind":"skill","skill_type":"passive",
        "effect_power":5,"description":"x"})"
                                               << u"パッシブスキル · 回復量 5 · x"_s;
    QTest::newRow("unknown school") << R"({"id":"m","kind":"magic","magic_school":"mystery","cp_cost":2})"
                                    << u"魔法 · CP消費 2"_s;
}

void TestSkillsDialog::subtitle()
{
    QFETCH(QString, ability);
    QFETCH(QString, expected);
    const AbilityModel model = AbilityModel::fromJson(json::parse(ability.toUtf8()));
    // Declared before the kit and the dialog that use them, so they are destroyed after both.
    ShippedGameImages images;
    FakeClock clock;
    const KitServices kit{images, clock};
    const SkillsDialog dialog(kit, SkillsDialogModel(), {});
    // The card prints the cost it is given, which is at least 1: a cp_cost of 0 or -4 becomes 1,
    // while 4 stays 4. The caller owns the returned card, hence the unique_ptr.
    std::unique_ptr<QWidget> card(dialog.buildAbilityCard(
        {model, NonCombatAbilityUseStatus::available, std::max<std::int64_t>(model.cpCost, 1)}));
    QCOMPARE(card->objectName(), u"skills-ability-"_s + model.id);
    const auto* tile = card->findChild<ContentSizedCardTile*>();
    QVERIFY(tile);
    auto* shown = qobject_cast<PlainTextBlock*>(tile->row().subtitle);
    QVERIFY(shown);
    QCOMPARE(shown->text(), expected);
}

// `listed` says whether the ability has a card at all, and `enabled` whether its button works.
// `cardText` is the reason shown on a disabled card; it stays empty for usable and unlisted ones.
void TestSkillsDialog::cards_data()
{
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<QString>("ability"); // heal, cure, weak (force 0), passive
    QTest::addColumn<bool>("others");
    QTest::addColumn<bool>("battleRoom");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("cardText");
    // At 100 of 100 CP the character cannot heal itself, so alone the card is disabled. The next
    // row adds another member as a possible target, and the same card becomes usable.
    QTest::newRow("full CP alone") << qint64(100) << u"heal"_s << false << false << true << false << u"CPが満タンです"_s;
    QTest::newRow("full CP, someone else here") << qint64(100) << u"heal"_s << true << false << true << true << QString();
    QTest::newRow("CP below cost alone") << qint64(3) << u"heal"_s << false << false << true << false
                                         << u"CPが不足しています"_s;
    // Company does not help here: too little CP to pay the cost disables the card whoever is
    // present.
    QTest::newRow("CP below cost with others") << qint64(3) << u"heal"_s << true << false << true << false
                                               << u"CPが不足しています"_s;
    QTest::newRow("cure, not poisoned, alone") << qint64(100) << u"cure"_s << false << false << true << false
                                               << u"解毒する毒がありません"_s;
    QTest::newRow("cure, not poisoned, with others") << qint64(100) << u"cure"_s << true << false << true << true
                                                     << QString();
    QTest::newRow("heal usable") << qint64(40) << u"heal"_s << false << false << true << true << QString();
    // Zero force and passive abilities are left out entirely instead of being shown as disabled,
    // even with another member present.
    QTest::newRow("force 0 not listed") << qint64(40) << u"weak"_s << true << false << false << false << QString();
    QTest::newRow("passive not listed") << qint64(40) << u"passive"_s << true << false << false << false << QString();
    // The same ability is usable at 40 CP elsewhere; the battle room alone empties the list.
    QTest::newRow("battle room") << qint64(40) << u"heal"_s << true << true << false << false << QString();
}

void TestSkillsDialog::cards()
{
    QFETCH(qint64, cp);
    QFETCH(QString, ability);
    QFETCH(bool, others);
    QFETCH(bool, battleRoom);
    QFETCH(bool, listed);
    QFETCH(bool, enabled);
    QFETCH(QString, cardText);
    const Json record = ability == u"heal"_s   ? healJson()
                        : ability == u"cure"_s ? cureJson()
                        : ability == u"weak"_s ? abilityJson(ability, u"cp_recovery"_s, 0, 5)
                                               : abilityJson(ability, u"cp_recovery"_s, 1.5, 5, u"passive"_s);
    SkillsHarness harness;
    harness.useCharacter(characterWith(cp, Json::array({record})));
    QList<MemberModel> members{member(u"player-1"_s, u"アリス"_s, 1)};
    if (others)
        members.append(member(u"player-2"_s, u"ボブ"_s, 50));
    harness.useMembers(members);
    // The room is written into the client before show(), so the page sees it from the start.
    if (battleRoom) {
        SubLocationModel room;
        room.id = u"arena"_s;
        room.locationId = u"loc-1"_s;
        room.activityType = u"battle"_s;
        GameClientProbe::subLocation(*harness.client) = room;
    }
    harness.show();
    QVERIFY(harness.openSkills());
    auto* frame = qobject_cast<FramedDialog*>(harness.topDialog());
    QVERIFY(frame);
    QCOMPARE(frame->objectName(), u"skills-dialog"_s);
    QCOMPARE(labelText(frame, u"skills-current-cp"_s), u"現在のCP："_s + QString::number(cp) + u"/100"_s);

    const QString id = QString::fromStdString(record["id"].get<std::string>());
    auto* card = frame->findChild<QWidget*>(u"skills-ability-"_s + id);
    // Checked in both directions: a listed ability must have its card and the scroll area, and an
    // unlisted one must have neither. The empty message must then be the opposite of the two.
    QCOMPARE(card != nullptr, listed);
    QCOMPARE(frame->findChild<QWidget*>(u"skills-list-scroll"_s) != nullptr, listed);
    QCOMPARE(labelText(frame, u"skills-empty"_s),
             listed ? QString() : u"現在、非戦闘中に使用できるスキルはありません。"_s);
    // Without a card there is no button or status label left to inspect.
    if (!listed)
        return;
    auto* use = card->findChild<RichImageButton*>(u"skill-use-"_s + id);
    QVERIFY(use);
    QCOMPARE(use->isButtonEnabled(), enabled);
    QCOMPARE(labelText(card, u"skill-status-"_s + id), cardText);
}

void TestSkillsDialog::choosingOneselfAtFullCpToasts()
{
    SkillsHarness harness;
    harness.useCharacter(characterWith(100, Json::array({healJson()})));
    // Only the other player is in the member list, yet the test can still pick "player-1" below:
    // the target dialog offers the character itself as well. The other player is also what keeps
    // the button enabled at full CP.
    harness.useMembers({member(u"player-2"_s, u"ボブ"_s, 50)});
    harness.show();
    QVERIFY(harness.openSkills());
    // Checked before the presses as well as after them, so that the last check speaks only for
    // what the presses did.
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
    QVERIFY(harness.pressInDialog(u"skill-use-heal"_s));
    // The count is 2 because the target dialog opens over the one with the skills.
    QCOMPARE(harness.openDialogs(), 2);
    QVERIFY(harness.pressInDialog(u"ability-target-player-1"_s));
    harness.frame();
    // The target dialog is gone, the スキル dialog stays, nothing was sent.
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(harness.topDialog()->objectName(), u"skills-dialog"_s);
    QVERIFY(harness.toast());
    QCOMPARE(harness.toast()->message(), u"継戦能力が満タンです"_s);
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
}

void TestSkillsDialog::followsTheClientWhileOpen()
{
    SkillsHarness harness;
    harness.useCharacter(characterWith(3, Json::array({healJson()})));
    harness.show();
    QVERIFY(harness.openSkills());
    auto* use = harness.inDialog<RichImageButton>(u"skill-use-heal"_s);
    // With 3 CP the heal cannot be paid for, so the button starts out disabled.
    QVERIFY(use && !use->isButtonEnabled());

    QVERIFY(harness.fixture.deliverEvent(*harness.client, u"character.updated"_s,
                                         characterWith(60, Json::array({healJson()}))));
    harness.settle();
    QCOMPARE(harness.openDialogs(), 1);
    // The button is looked up again rather than reusing the old pointer, since an update may have
    // replaced the card.
    use = harness.inDialog<RichImageButton>(u"skill-use-heal"_s);
    QVERIFY(use && use->isButtonEnabled());
    // The reason label is removed once the ability is usable, not merely emptied.
    QVERIFY(harness.inDialog(u"skill-status-heal"_s) == nullptr);
    QCOMPARE(labelText(harness.topDialog(), u"skills-current-cp"_s), u"現在のCP：60/100"_s);

    // A use leaves the dialog open.
    QVERIFY(harness.pressInDialog(u"skill-use-heal"_s));
    QVERIFY(harness.pressInDialog(u"ability-target-player-1"_s));
    QCOMPARE(harness.openDialogs(), 1);
    QVERIFY(harness.inDialog(u"skills-ability-heal"_s));
}

void TestSkillsDialog::keepsTheOpeningCharacterWhenItGoes()
{
    SkillsHarness harness;
    harness.useCharacter(characterWith(70, Json::array({healJson()})));
    harness.show();
    QVERIFY(harness.openSkills());
    // The probe clears the character without sending any event, so changed() has to follow to make
    // the page react.
    GameClientProbe::character(*harness.client).reset();
    harness.changed();
    QCOMPARE(harness.openDialogs(), 1);
    // Still the opening character's figures; nothing can be used without one.
    QCOMPARE(labelText(harness.topDialog(), u"skills-current-cp"_s), u"現在のCP：70/100"_s);
    QCOMPARE(labelText(harness.topDialog(), u"skills-empty"_s), u"現在、非戦闘中に使用できるスキルはありません。"_s);
    QVERIFY(harness.pressInDialog(u"skills-dialog-close"_s));
    QCOMPARE(harness.openDialogs(), 0);
}

void TestSkillsDialog::staysClosedWithoutACharacter()
{
    SkillsHarness harness;
    harness.show();
    // The character is cleared only after the page is shown, and the dialog is then requested
    // straight from the page state. The request must leave no dialog open.
    GameClientProbe::character(*harness.client).reset();
    HomePageStateProbe::showSkillsDialog(*harness.page);
    harness.frame();
    QCOMPARE(harness.openDialogs(), 0);
}

void TestSkillsDialog::pictures()
{
    Json cure = cureJson();
    // The long description forces the card to wrap and grow, which gives the fit and wrap checks
    // in picture() something to test.
    cure["description"] = "体内の毒を取り除く。長い説明は折り返してカードが伸びることを確かめるための文です。";
    Json heal = healJson();
    heal["description"] = "継戦能力を回復する。";
    Json other = abilityJson(u"heal-2"_s, u"cp_recovery"_s, 2.0, 12);
    {
        // Each scope destroys its harness before the next one is created, so two pages never exist
        // at once.
        SkillsHarness harness;
        harness.useCharacter(characterWith(10, Json::array({heal, cure, other})));
        picture(harness, u"skills_dialog"_s);
        // QVERIFY inside picture() cannot end this function, so it stops here itself after a
        // failure.
        if (QTest::currentTestFailed())
            return;
    }
    {
        SkillsHarness harness;
        harness.useCharacter(characterWith(10, Json::array()));
        picture(harness, u"skills_dialog_empty"_s);
    }
}

QTEST_MAIN(TestSkillsDialog)
#include "tst_skills_dialog.moc"
