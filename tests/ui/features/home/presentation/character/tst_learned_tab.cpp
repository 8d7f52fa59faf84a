/*
 * Checks the tab that lists what a character has learned: which rows land in the skill, magic and
 * recipe columns, what they say, and how pressing one stacks a detail dialog on the host dialog.
 * QtTest calls init() and cleanup() around each test and data row, so the window, canvas and fake
 * clock are always new. The widget tests call showTab() first and then press(), which searches the
 * topmost dialog. The ability, recipe and material text tests call the text builders directly on
 * models parsed from JSON.
 */
#include "../kit_test_images.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/modal_layer.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/character/learned_detail.h"
#include "features/home/presentation/character/learned_status_tab.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/list_cards.h"
#include "support/canvas_picture.h"
#include "support/direct_input.h"
#include "support/fake_clock.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// The view runs up to the terminating null, so the text must be one complete JSON document with no
// null inside it.
Json parsed(const char* text)
{
    return json::parse(QByteArrayView(text));
}

// Sets id, player_id and name after parsing, so a fixture lists only its learned fields and cannot
// override these three. `learned` must hold a JSON object, because keys are assigned to it; "{}"
// gives a character that has learned nothing.
CharacterModel learnedCharacter(const char* learned)
{
    Json character = parsed(learned);
    character["id"] = "char-1";
    character["player_id"] = "player-1";
    character["name"] = "アリス";
    return CharacterModel::fromJson(character);
}

// Covers each source the tab draws on, plus its odd cases: "odd" has a school the tab does not
// know, "fire" has rank "na" and no element, and "r-gone" has no entry in recipes(). Several tests
// rely on these exact ids.
const char* kEverything = R"({
  "learned_abilities": [
    {"id":"slash","name":"斬撃","kind":"skill","element":"fire","description":"鋭く斬る"},
    {"id":"fire","name":"ファイア","kind":"magic","magic_school":"attack","effect_type":"attack","force_power":1.5,
     "magic_rank":"na","cp_cost":6},
    {"id":"odd","name":"謎の術","kind":"magic","magic_school":"mystery"}
  ],
  "collection_skills": [{"id":"herb","name":"採取","level":3}],
  "unlocking_skills": [{"id":"lock","name":"鍵開け","level":2}],
  "learned_recipe_ids": ["r-sword","r-gone"]
})";

// Two records share the id "r-sword" on purpose, and their order matters: rowTexts() expects the
// second one's name and description. There is deliberately no "r-gone".
QList<CraftRecipeModel> recipes()
{
    return {
        CraftRecipeModel::fromJson(parsed(R"({"id":"r-sword","name":"古い剣","description":"旧版"})")),
        CraftRecipeModel::fromJson(parsed(R"({"id":"r-sword","name":"鉄の剣","description":"基本の剣",
          "category":"work","discipline":"ironworking","difficulty":3,"craft_experience":12,
          "craft_options":[{"id":"o1","item_id":"sword","item_name":"鉄の剣","quantity":1,
            "materials":[{"item_id":"iron","item_name":"鉄","quantity":2}]}]})")),
    };
}

// Flattens rows to "label=value" strings so that a whole detail list, including its order, is
// compared in one go. The test class has a slot of the same name, which hides this function there;
// the slots call it as ::rowTexts.
QStringList rowTexts(const QList<DetailRowText>& rows)
{
    QStringList texts;
    for (const DetailRowText& row : rows)
        texts.append(row.label + u"="_s + row.value);
    return texts;
}

// What one column body shows, top to bottom: row keys and "empty" markers.
QStringList columnContents(QWidget* tab, const QString& key)
{
    auto* body = tab->findChild<QScrollArea*>(key);
    // A missing column gives a marker rather than an empty list, so that it cannot be mistaken for
    // a column that exists but holds nothing.
    if (!body || !body->widget())
        return {u"<no column>"_s};
    QList<QWidget*> parts;
    // Only direct children count as rows; a named widget nested inside a row would otherwise be
    // listed as a row of its own.
    for (QWidget* child : body->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->objectName().startsWith(u"status-learned-"_s))
            parts.append(child);
    }
    // findChildren() does not promise visual order, so the rows are sorted by position. This needs
    // the layout to have run, which showTab() sees to before it returns the tab.
    std::sort(parts.begin(), parts.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    QStringList keys;
    for (QWidget* part : parts)
        keys.append(part->objectName() == u"status-learned-empty"_s ? u"empty"_s : part->objectName());
    return keys;
}

// Gives an empty string for null as well as for a widget of another type, so callers can pass an
// unchecked findChild() result.
QString blockText(QWidget* widget)
{
    auto* block = qobject_cast<PlainTextBlock*>(widget);
    return block ? block->text() : QString();
}

} // namespace

class TestLearnedTab : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test; the theme is in place before any widget is built and
    // measured.
    void initTestCase() { applyAppTheme(*qApp); }
    void init();
    void cleanup();
    void columns_data();
    void columns();
    void rowTexts();
    void missingRecipeIsInert();
    void abilityDetail_data();
    void abilityDetail();
    void recipeDetail_data();
    void recipeDetail();
    void materialName_data();
    void materialName();
    void detailDialogIsASnapshotOverItsHost();
    void detailRowLayout();
    void pictures();

private:
    // Shows the tab for `character` in a framed dialog like the status one.
    QWidget* showTab(const CharacterModel& character);
    // May be null when no dialog is open, which press() checks for before searching.
    QWidget* topDialog() const { return m_view->modalLayer()->topContent(); }
    // The host dialog counts too: 1 means only the host is open, 2 means a detail lies over it.
    int openDialogs() const { return m_view->modalLayer()->openCount(); }
    bool press(const QString& key);
    void picture(const QString& name);

    // Members are destroyed in reverse order, so the window goes before the kit, and the kit
    // before the images and clock it was built from. Keep this order when adding members.
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ShippedGameImages> m_images;
    std::unique_ptr<KitServices> m_kit;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its Qt child, so it is valid only between init() and cleanup().
    CanvasView* m_view = nullptr;
    QWidget* m_page = nullptr;
    // Set inside showTab() when the dialog is built; as a QPointer it turns null once the dialog
    // is deleted.
    QPointer<FramedDialog> m_host;
};

void TestLearnedTab::init()
{
    // The clock and images come first because the kit and the canvas view are built from them.
    m_clock = std::make_unique<FakeClock>();
    m_images = std::make_unique<ShippedGameImages>();
    m_kit = std::make_unique<KitServices>(KitServices{*m_images, *m_clock});
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 720);
    m_view = new CanvasView(*m_clock, m_window.get());
    // The window has no layout, so the view must be given the window's 1280x720 rectangle by hand.
    m_view->setGeometry(m_window->rect());
    m_page = new QWidget;
    // A plain QWidget does not paint its palette's window colour unless this is set, and the
    // pictures would lack the page background.
    m_page->setAutoFillBackground(true);
    QPalette palette = m_page->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(0xFF1B263D));
    m_page->setPalette(palette);
    m_view->setContent(m_page);
    m_window->show();
}

// Takes the page out while the view still exists, then deletes the window together with the view.
void TestLearnedTab::cleanup()
{
    m_view->setContent(nullptr);
    m_window.reset();
    // processEvents() leaves deleteLater() requests queued when no event loop is running, so they
    // are carried out here. Otherwise widgets of one test could live on into the next, after
    // init() has replaced the kit they were built with.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Builds the tab with recipes(), wraps it in a host dialog over the page and returns the tab
// itself. The pointer is good only while the host keeps that tab as its content.
QWidget* TestLearnedTab::showTab(const CharacterModel& character)
{
    QWidget* tab = buildLearnedStatusTab(*m_kit, character, recipes());
    tab->setMinimumSize(900, 440);
    // The dialog is made inside the callback, which also records it in m_host. The result of the
    // dialog is not awaited, so the test goes on while it is open.
    showGameDialog<bool>(m_page, [this, tab]() -> QWidget* {
        FramedDialogOptions options;
        options.maxWidth = 1040;
        options.key = u"status-dialog"_s;
        m_host = new FramedDialog(*m_kit, new DialogHeading(*m_kit, u"状態"_s, u"assets/images/actions/statusDetails.png"_s),
                                  tab, {}, options);
        return m_host.data();
    });
    // The first pass handles the events of opening, then the fake clock is moved by hand, and the
    // second pass handles whatever that step posted. Positions and visibility are read only after
    // this.
    QCoreApplication::processEvents();
    m_clock->advance(std::chrono::milliseconds(400));
    QCoreApplication::processEvents();
    return tab;
}

// Looks only inside the topmost dialog, so a row covered by a detail cannot be pressed. Returns
// false when no dialog is open or the target is absent or hidden. True means the click was
// delivered, not that it had an effect; missingRecipeIsInert() depends on that difference.
bool TestLearnedTab::press(const QString& key)
{
    QWidget* dialog = topDialog();
    auto* target = dialog ? dialog->findChild<QWidget*>(key) : nullptr;
    if (!target || !target->isVisible())
        return false;
    sendClick(target);
    QCoreApplication::processEvents();
    m_clock->advance(std::chrono::milliseconds(400));
    QCoreApplication::processEvents();
    return true;
}

// Saves the picture after the checks on painting, text fit and wrapping. A failed QVERIFY here
// returns from picture() only, so the failure is recorded but the calling test carries on.
void TestLearnedTab::picture(const QString& name)
{
    QWidget* canvas = m_view->canvas();
    const QImage image = grabCanvas(canvas);
    OV_VERIFY_PAINTED(image);
    OV_VERIFY_TEXTS_FIT(canvas);
    OV_VERIFY_WRAPS_BALANCED(canvas);
    QVERIFY(!savePagePicture(canvas, name).isEmpty());
}

// Expected keys are listed top to bottom for each column. With only "herb" learned, the skill
// column holds that one row while the magic and recipe columns each show their "empty" marker.
void TestLearnedTab::columns_data()
{
    QTest::addColumn<QString>("learned");
    QTest::addColumn<QStringList>("skills");
    QTest::addColumn<QStringList>("magic");
    QTest::addColumn<QStringList>("recipes");
    QTest::newRow("nothing learned") << u"{}"_s << QStringList{u"empty"_s} << QStringList{u"empty"_s}
                                     << QStringList{u"empty"_s};
    QTest::newRow("only a collection skill")
        << uR"({"collection_skills":[{"id":"herb","name":"採取","level":1}]})"_s
        << QStringList{u"status-learned-collection-skill-herb"_s} << QStringList{u"empty"_s}
        << QStringList{u"empty"_s};
    // The skill column joins three sources in a fixed order: abilities of kind "skill", collection
    // skills, then unlocking skills. The recipe column keeps the order of learned_recipe_ids, and
    // "r-gone" still gets a row although no recipe matches it.
    QTest::newRow("everything") << QString::fromUtf8(kEverything)
                                << QStringList{u"status-learned-ability-slash"_s,
                                               u"status-learned-collection-skill-herb"_s,
                                               u"status-learned-unlocking-skill-lock"_s}
                                << QStringList{u"status-learned-ability-fire"_s, u"status-learned-ability-odd"_s}
                                << QStringList{u"status-learned-recipe-r-sword"_s, u"status-learned-recipe-r-gone"_s};
}

void TestLearnedTab::columns()
{
    QFETCH(QString, learned);
    // The temporary byte array lives until the end of this statement, so the pointer stays valid
    // while the character is parsed.
    QWidget* tab = showTab(learnedCharacter(learned.toUtf8().constData()));
    QCOMPARE(tab->objectName(), u"status-learned-tab"_s);
    for (const QString& column : {u"skill"_s, u"magic"_s, u"recipe"_s})
        QVERIFY(tab->findChild<QWidget*>(u"status-learned-column-"_s + column));
    QVERIFY(tab->findChild<QWidget*>(u"status-learned-list"_s));
    QTEST(columnContents(tab, u"status-learned-scroll-skill"_s), "skills");
    QTEST(columnContents(tab, u"status-learned-scroll-magic"_s), "magic");
    QTEST(columnContents(tab, u"status-learned-scroll-recipe"_s), "recipes");
}

void TestLearnedTab::rowTexts()
{
    QWidget* tab = showTab(learnedCharacter(kEverything));
    // Joins title and subtitle with "|". A missing tile gives an empty string, whereas a tile with
    // an empty subtitle ends in "|", as the "r-gone" row does.
    const auto texts = [tab](const QString& key) {
        auto* tile = tab->findChild<ContentSizedCardTile*>(key);
        return tile ? blockText(tile->row().title) + u"|"_s + blockText(tile->row().subtitle) : QString();
    };
    QCOMPARE(texts(u"status-learned-ability-slash"_s), u"斬撃|スキル · 属性 火 · 鋭く斬る"_s);
    // A missing element reads 無, and neither the rank nor the CP cost appears in the row. In the
    // next check the unknown school "mystery" falls back to plain 魔法.
    QCOMPARE(texts(u"status-learned-ability-fire"_s), u"ファイア|攻撃魔法 · 属性 無"_s);
    QCOMPARE(texts(u"status-learned-ability-odd"_s), u"謎の術|魔法 · 属性 無"_s);
    QCOMPARE(texts(u"status-learned-collection-skill-herb"_s), u"採取|収集スキル · Lv.3"_s);
    QCOMPARE(texts(u"status-learned-unlocking-skill-lock"_s), u"鍵開け|開錠スキル · Lv.2"_s);
    // The later of two recipes with one id is the one shown.
    QCOMPARE(texts(u"status-learned-recipe-r-sword"_s), u"鉄の剣|基本の剣"_s);
    QCOMPARE(texts(u"status-learned-recipe-r-gone"_s), u"レシピ情報を取得できません|"_s);
}

// The first press reaches its row but leaves one dialog open. The second press, on a row whose
// recipe is known, raises the count to 2 and so proves that clicks in this column do work.
void TestLearnedTab::missingRecipeIsInert()
{
    showTab(learnedCharacter(kEverything));
    QVERIFY(press(u"status-learned-recipe-r-gone"_s));
    QCOMPARE(openDialogs(), 1);
    QVERIFY(press(u"status-learned-recipe-r-sword"_s));
    QCOMPARE(openDialogs(), 2);
    QCOMPARE(topDialog()->objectName(), u"status-learned-recipe-detail-dialog"_s);
}

// 属性, CP消費, 戦闘使用 and 使用条件 appear even when the record lacks their fields, with 無, 0, 使用可能 and
// 必要能力なし as defaults. Other rows, such as 説明 or 間隔, are left out when there is nothing to show.
void TestLearnedTab::abilityDetail_data()
{
    QTest::addColumn<QString>("ability");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("attack magic, every row") << uR"({"id":"f","name":"ファイア","kind":"magic","magic_school":"attack",
        "magic_rank":"ra","element":"fire","effect_type":"attack","force_power":1.5,"duration_turns":2,
        "effect_count":1,"interval_ms":800,"power_rate":120,"cp_cost":0,"battle_usable":false,"description":"炎",
        "requirements":{"intelligence":10}})"_s
                                             << QStringList{u"種別=魔法"_s, u"説明=炎"_s, u"魔法体系=攻撃魔法"_s,
                                                            u"ランク=ラ"_s, u"属性=火"_s, u"効果=直接ダメージ"_s,
                                                            u"理力倍率=1.5"_s, u"効果ターン=2ターン"_s,
                                                            u"無効化回数=1回"_s, u"間隔=800ms"_s, u"威力=120%"_s,
                                                            u"CP消費=0"_s, u"戦闘使用=使用不可"_s,
                                                            u"使用条件=必要能力: 知力10"_s};
    // An unrecognised school or rank drops its row instead of showing the raw value.
    QTest::newRow("unknown school, no rank") << uR"({"id":"o","kind":"magic","magic_school":"mystery",
        "magic_rank":"omega","cp_cost":3})"_s
                                             << QStringList{u"種別=魔法"_s, u"属性=無"_s, u"CP消費=3"_s,
                                                            u"戦闘使用=使用可能"_s, u"使用条件=必要能力なし"_s};
    // An unrecognised effect type is different: "guard" is shown as written. An effect power of 0
    // gives no row.
    QTest::newRow("skill with effect power 0") << uR"({"id":"s","kind":"skill","skill_type":"passive",
        "effect_type":"guard","effect_power":0})"_s
                                               << QStringList{u"種別=パッシブスキル"_s, u"属性=無"_s,
                                                              u"効果=guard"_s, u"CP消費=0"_s,
                                                              u"戦闘使用=使用可能"_s, u"使用条件=必要能力なし"_s};
}

void TestLearnedTab::abilityDetail()
{
    QFETCH(QString, ability);
    const AbilityModel model = AbilityModel::fromJson(json::parse(ability.toUtf8()));
    // The :: is required, since the slot rowTexts() hides the free function of that name inside
    // the class.
    QTEST(::rowTexts(learnedAbilityDetailRows(model)), "rows");
}

void TestLearnedTab::recipeDetail_data()
{
    QTest::addColumn<QString>("recipe");
    QTest::addColumn<QStringList>("rows");
    // Without options, each material takes its own line and the effect's name stands as the
    // product. Blank names are skipped, so [" ","鉄"] reads 鉄; with both names blank the ids are
    // used, giving "w1 / w2 ×1".
    QTest::newRow("alchemy effect without options")
        << uR"({"id":"a","name":"炎の付与","category":"alchemy","discipline":"equipment_effect","difficulty":4,
          "craft_experience":20,"alchemy_effect":{"name":"炎の加護","power":5,"duration_turns":3},
          "materials":[{"item_id":"iron","item_names":[" ","鉄"],"quantity":2},
                       {"item_ids":["w1","w2"],"item_names":["",""],"quantity":1}],
          "requirements":{"craft_level":2}})"_s
        << QStringList{u"分類=錬金・装備効果付与"_s, u"完成品=炎の加護"_s, u"必要素材=鉄 ×2\nw1 / w2 ×1"_s,
                       u"付与効果=炎の加護（効果量 5・3ターン）"_s, u"難易度=4"_s, u"クラフト経験値=20"_s,
                       u"使用条件=必要能力: 職人Lv2"_s};
    // Each option adds one product line, and one heading with a line of materials joined by 、.
    // Option "o2" has no item name, so its id "dagger" appears in both places. Absent difficulty
    // and experience read 0.
    QTest::newRow("options")
        << uR"({"id":"s","name":"剣","description":"剣を作る","category":"work","discipline":"ironworking",
          "craft_options":[
            {"id":"o1","item_id":"sword","item_name":"鉄の剣","quantity":1,
             "materials":[{"item_id":"iron","item_name":"鉄","quantity":2},{"item_id":"wood","item_name":"木","quantity":1}]},
            {"id":"o2","item_id":"dagger","quantity":2,"materials":[{"item_id":"iron","item_name":"鉄","quantity":1}]}]})"_s
        << QStringList{u"説明=剣を作る"_s, u"分類=工作・鉄工"_s, u"完成品=鉄の剣 ×1\ndagger ×2"_s,
                       u"必要素材=鉄の剣\n鉄 ×2、木 ×1\ndagger\n鉄 ×1"_s, u"難易度=0"_s, u"クラフト経験値=0"_s,
                       u"使用条件=必要能力なし"_s};
    // With no category the discipline alone gives 料理. The result fields act as a single product,
    // and its id heads the materials because it has no name.
    QTest::newRow("cooking discipline only")
        << uR"({"id":"c","name":"スープ","discipline":"cooking","result_item_id":"soup","result_quantity":1,
          "materials":[{"item_id":"veg","item_name":"野菜","quantity":2}]})"_s
        << QStringList{u"分類=料理"_s, u"完成品=soup ×1"_s, u"必要素材=soup\n野菜 ×2"_s, u"難易度=0"_s, u"クラフト経験値=0"_s,
                       u"使用条件=必要能力なし"_s};
    QTest::newRow("alchemy potion")
        << uR"({"id":"p","name":"薬","category":"alchemy","discipline":"potion","result_item_id":"p",
          "result_item_name":"回復薬","result_quantity":3,
          "materials":[{"item_id":"herb","item_name":"薬草","quantity":1},{"item_id":"water","item_name":"水","quantity":1}]})"_s
        << QStringList{u"分類=錬金・薬"_s, u"完成品=回復薬 ×3"_s, u"必要素材=回復薬\n薬草 ×1、水 ×1"_s, u"難易度=0"_s, u"クラフト経験値=0"_s,
                       u"使用条件=必要能力なし"_s};
}

void TestLearnedTab::recipeDetail()
{
    QFETCH(QString, recipe);
    QTEST(::rowTexts(learnedRecipeDetailRows(CraftRecipeModel::fromJson(json::parse(recipe.toUtf8())))), "rows");
}

void TestLearnedTab::materialName_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blank name dropped") << uR"({"item_ids":["a","b"],"item_names":[" ","鉄"]})"_s << u"鉄"_s;
    // The second name is a full-width space, which counts as blank just like the ordinary one.
    QTest::newRow("only blanks: the ids") << uR"({"item_ids":["a","b"],"item_names":[" ","　"]})"_s << u"a / b"_s;
    // Blankness only decides whether a name is used; a name that is used keeps its surrounding
    // spaces.
    QTest::newRow("names kept as written") << uR"({"item_id":"x","item_name":" 鉄 "})"_s << u" 鉄 "_s;
    QTest::newRow("several") << uR"({"item_ids":["a","b"],"item_names":["銅","鉄"]})"_s << u"銅 / 鉄"_s;
}

void TestLearnedTab::materialName()
{
    QFETCH(QString, material);
    QTEST(craftMaterialDisplayName(CraftMaterialModel::fromJson(json::parse(material.toUtf8()))), "expected");
}

// Opens a detail, swaps the host's content underneath for a character with nothing learned, and
// checks that the detail is unaffected and closes back to the same host.
void TestLearnedTab::detailDialogIsASnapshotOverItsHost()
{
    showTab(learnedCharacter(kEverything));
    QVERIFY(press(u"status-learned-ability-fire"_s));
    QCOMPARE(openDialogs(), 2);
    auto* detail = qobject_cast<FramedDialog*>(topDialog());
    QVERIFY(detail);
    QCOMPARE(detail->objectName(), u"status-learned-ability-detail-dialog"_s);
    QCOMPARE(detail->heading()->objectName(), u"learned-detail-dialog-heading"_s);
    QCOMPARE(detail->heading()->iconAssetPath(), u"assets/images/actions/statusDetails.png"_s);
    QCOMPARE(detail->findChild<QLabel*>(u"learned-detail-caption"_s)->text(), u"習得詳細"_s);
    QCOMPARE(detail->findChild<QLabel*>(u"learned-detail-title"_s)->text(), u"ファイア"_s);
    auto* power = detail->findChild<QWidget*>(u"detail-row-理力倍率"_s);
    QVERIFY(power);
    QCOMPARE(blockText(power->findChild<QWidget*>(u"detail-value"_s)), u"1.5"_s);

    // The host is rebuilt for a changed character; the detail keeps its rows.
    m_host->setContent(buildLearnedStatusTab(*m_kit, learnedCharacter("{}"), {}));
    QCoreApplication::processEvents();
    // The same pointer shows that the detail was neither closed nor replaced. This check comes
    // before `power` is read again, because `power` belongs to that dialog.
    QCOMPARE(topDialog(), detail);
    QCOMPARE(blockText(power->findChild<QWidget*>(u"detail-value"_s)), u"1.5"_s);

    QVERIFY(press(u"status-learned-ability-detail-dialog-close"_s));
    QCOMPARE(openDialogs(), 1);
    QCOMPARE(topDialog(), m_host.data());
}

// Measures rows on their own, without a dialog, for both the default and the large options.
void TestLearnedTab::detailRowLayout()
{
    for (const DetailRowOptions& options : {DetailRowOptions{}, DetailRowOptions::large()}) {
        std::unique_ptr<QWidget> row(buildDetailRow(u"説明"_s, QString(40, u'長'), options));
        // No parent layout sizes the row, so it is given the height it asks for at a width of 500.
        // Forty wide characters do not fit on one line there.
        row->resize(500, row->heightForWidth(500));
        row->show();
        QCoreApplication::processEvents();
        QWidget* label = row->findChild<QWidget*>(u"detail-label"_s);
        QWidget* value = row->findChild<QWidget*>(u"detail-value"_s);
        // The label keeps a gap before its value, which starts at the column.
        QVERIFY(label->width() < options.labelWidth);
        QCOMPARE(label->y(), options.verticalPadding);
        QCOMPARE(value->y(), options.verticalPadding);
        QCOMPARE(value->x(), options.labelWidth);
        // The value wraps and the row grows with it.
        QVERIFY(value->height() > 2 * options.fontSize);
        QCOMPARE(row->height(), value->height() + 2 * options.verticalPadding);
    }
    // A label as long as its column wraps rather than run into the value.
    std::unique_ptr<QWidget> row(buildDetailRow(u"最大修繕回数"_s, u"5回"_s, {22, 120, std::nullopt, 3}));
    row->resize(500, row->heightForWidth(500));
    row->show();
    QCoreApplication::processEvents();
    auto* label = row->findChild<PlainTextBlock*>(u"detail-label"_s);
    QVERIFY(label);
    // Counts the lines at the width the label actually received, so the check fails if the label
    // is squeezed onto one line.
    QCOMPARE(label->visibleLines(label->width()).size(), 2);
}

// The ability detail has to be closed before the recipe is pressed, because press() searches only
// the top dialog and the tab's rows are in the one below.
void TestLearnedTab::pictures()
{
    showTab(learnedCharacter(kEverything));
    picture(u"learned_tab"_s);
    QVERIFY(press(u"status-learned-ability-fire"_s));
    picture(u"learned_ability_detail"_s);
    QVERIFY(press(u"status-learned-ability-detail-dialog-close"_s));
    QVERIFY(press(u"status-learned-recipe-r-sword"_s));
    picture(u"learned_recipe_detail"_s);
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestLearnedTab)
#include "tst_learned_tab.moc"
