/*
 * Checks the wording and text styles that quests are shown with: objective labels and lines, the
 * numbered title, and the prerequisite and reward summaries. Models are parsed from small JSON
 * texts or filled by hand, passed to one function, and the resulting string or style is compared
 * exactly. The title is followed further, from styled runs through format ranges into a real text
 * layout. No state is shared between the tests.
 */
#include "features/home/presentation/quest/quest_texts.h"

#include <QTest>

#include <QFontMetricsF>
#include <QTextLayout>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

QuestDefinitionModel questFrom(const QByteArray& text)
{
    return QuestDefinitionModel::fromJson(json::parse(QByteArrayView(text)));
}

// Starts from a theme style and replaces size and colour. White serves as a marker that the title
// tests look for in each run, and a size of 0 stands for a style that sets none.
TextStyle styleOfSize(double pixelSize)
{
    TextStyle style = AppTheme::standard().textStyle(TextRole::titleMedium);
    style.pixelSize = pixelSize;
    style.color = Qt::white;
    return style;
}

} // namespace

class TestQuestTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void objectiveLabels();
    void objectiveLine_data();
    void objectiveLine();
    void titleSpan_data();
    void titleSpan();
    void titleIsLaidOutAsPlainText();
    void prerequisiteText_data();
    void prerequisiteText();
    void rewardText_data();
    void rewardText();
    void dialogStyles();
};

void TestQuestTexts::objectiveLabels()
{
    // Types are matched exactly, including case: `Report` gets the same general label as `step`
    // and an empty type. Both kinds of visit share one label.
    const QList<std::pair<QString, QString>> labels{
        {u"accept"_s, u"受注"_s},         {u"kill_monster"_s, u"討伐"_s},    {u"visit_location"_s, u"訪問"_s},
        {u"visit_sublocation"_s, u"訪問"_s}, {u"talk_npc"_s, u"会話"_s},     {u"deliver_item"_s, u"納品"_s},
        {u"collect_item"_s, u"採取"_s},    {u"report"_s, u"報告"_s},          {u"step"_s, u"目標"_s},
        {u"Report"_s, u"目標"_s},          {QString(), u"目標"_s},
    };
    for (const auto& [type, label] : labels)
        QCOMPARE(questObjectiveLabel(type), label);
}

void TestQuestTexts::objectiveLine_data()
{
    QTest::addColumn<QByteArray>("objective");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("line");

    // The description is preferred when both it and a target id are present. The target id is the
    // fallback in the next row.
    QTest::newRow("description") << QByteArray(R"({"type": "kill_monster", "target_id": "wolf", "description": "狼を倒す", "required_count": 3})")
                                 << 1LL << u"討伐: 狼を倒す 1/3"_s;
    // The count is printed as passed, so it can exceed the requirement, as in 7/5.
    QTest::newRow("target without description") << QByteArray(R"({"type": "deliver_item", "target_id": "herb", "required_count": 5})")
                                                << 7LL << u"納品: herb 7/5"_s;
    // With neither description nor target the text in the middle is empty, which leaves two spaces
    // after the colon. Negative numbers are not corrected.
    QTest::newRow("unknown type, negative count") << QByteArray(R"({"type": "dance", "required_count": -2})") << -1LL
                                                  << u"目標:  -1/-2"_s;
}

void TestQuestTexts::objectiveLine()
{
    QFETCH(QByteArray, objective);
    QFETCH(qint64, count);
    QFETCH(QString, line);
    QCOMPARE(questObjectiveLine(QuestObjectiveModel::fromJson(json::parse(QByteArrayView(objective))), count), line);
}

void TestQuestTexts::titleSpan_data()
{
    QTest::addColumn<qint64>("serial");
    QTest::addColumn<double>("styleSize");
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QList<double>>("sizes");

    // The number is set at three quarters of the name's size: 32 * 0.75 = 24.
    QTest::newRow("numbered") << 12LL << 32.0 << QStringList{u"12. "_s, u"狼退治"_s} << QList<double>{24, 32};
    // A style without a size falls back to 24 for the name, which gives the number 24 * 0.75 = 18.
    QTest::newRow("style without size") << 3LL << 0.0 << QStringList{u"3. "_s, u"狼退治"_s} << QList<double>{18, 24};
    // A serial of 0 or below yields no number run, so the name is the only run.
    QTest::newRow("serial 0") << 0LL << 32.0 << QStringList{u"狼退治"_s} << QList<double>{32};
    QTest::newRow("negative serial") << -4LL << 32.0 << QStringList{u"狼退治"_s} << QList<double>{32};
}

void TestQuestTexts::titleSpan()
{
    QFETCH(qint64, serial);
    QFETCH(double, styleSize);
    QFETCH(QStringList, runs);
    QFETCH(QList<double>, sizes);

    QuestDefinitionModel quest;
    quest.name = u"狼退治"_s;
    quest.serialNumber = serial;
    const StyledText span = questTitleSpan(quest, styleOfSize(styleSize));
    // The sizes are compared first because a failed QCOMPARE leaves the function, which keeps the
    // loop from indexing past the runs.
    QCOMPARE(span.runs.size(), runs.size());
    for (qsizetype i = 0; i < runs.size(); ++i) {
        QCOMPARE(span.runs[i].text, runs[i]);
        QCOMPARE(span.runs[i].style.pixelSize, sizes[i]);
        QCOMPARE(span.runs[i].style.color, QColor(Qt::white));
    }
    QCOMPARE(span.text(), runs.join(QString()));
}

void TestQuestTexts::titleIsLaidOutAsPlainText()
{
    // A server name that looks like markup is drawn as written.
    const QuestDefinitionModel quest = questFrom(R"({"id": "q", "name": "<b>宝</b> &amp;", "serial_number": 7})");
    const StyledText span = questTitleSpan(quest, styleOfSize(32));
    QCOMPARE(span.text(), u"7. <b>宝</b> &amp;"_s);

    const QList<QTextLayout::FormatRange> formats = span.formats();
    QCOMPARE(formats.size(), 2);
    QCOMPARE(formats[0].start, 0);
    QCOMPARE(formats[0].length, 3);
    // `7. ` is three characters long, so the name's format begins at 3. The two ranges together
    // cover the whole text without a gap.
    QCOMPARE(formats[1].start, 3);
    QCOMPARE(formats[1].length, quest.name.size());
    QCOMPARE(formats[0].format.font().pixelSize(), 24);
    QCOMPARE(formats[1].format.font().pixelSize(), 32);

    QTextLayout layout(span.text(), styleOfSize(32).font());
    // The formats have to be in place before the layout starts, since they decide the size of each
    // character as the line is shaped.
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough for the whole title to stay on one line. The length check below confirms that
    // nothing was left over.
    line.setLineWidth(2000);
    layout.endLayout();
    QCOMPARE(line.textLength(), span.text().size());
    // The number is smaller than the name: the layout honours both formats.
    const double numberWidth = line.cursorToX(3) - line.cursorToX(0);
    // Measures the same three characters at the full 32 pixels. If the layout ignored the 24 pixel
    // format, both widths would match and the check would fail.
    QVERIFY(numberWidth < QFontMetricsF(styleOfSize(32).font()).horizontalAdvance(u"7. "_s));
}

// Parts that do not apply are left out together with their separator: a fame of 0 or below gives
// no text. Quest ids are joined with `、`, and the two parts with ` / `.
void TestQuestTexts::prerequisiteText_data()
{
    QTest::addColumn<QByteArray>("quest");
    QTest::addColumn<QString>("text");

    QTest::newRow("none") << QByteArray(R"({"required_fame": 0})") << QString();
    QTest::newRow("quests only") << QByteArray(R"({"required_quest_ids": ["q-1", "q 2"]})") << u"前提クエスト: q-1、q 2"_s;
    QTest::newRow("fame only") << QByteArray(R"({"required_fame": 30})") << u"必要名声: 30"_s;
    QTest::newRow("both") << QByteArray(R"({"required_quest_ids": ["q-1"], "required_fame": 5})")
                          << u"前提クエスト: q-1 / 必要名声: 5"_s;
    QTest::newRow("negative fame") << QByteArray(R"({"required_fame": -5})") << QString();
}

void TestQuestTexts::prerequisiteText()
{
    QFETCH(QByteArray, quest);
    QFETCH(QString, text);
    QCOMPARE(questPrerequisiteText(questFrom(quest)), text);
}

void TestQuestTexts::rewardText_data()
{
    QTest::addColumn<QByteArray>("reward");
    QTest::addColumn<QString>("text");

    QTest::newRow("nothing") << QByteArray(R"({"battle_experience": 0, "silver": -5, "title_ids": []})") << QString();
    // The JSON lists the rewards in reverse to show that the output order is fixed and does not
    // follow the input. Silver gets thousands separators: 1234567 becomes 1,234,567.
    QTest::newRow("every part in order")
        << QByteArray(R"({"title_ids": ["t-hero", "t-unknown"], "items": [{"item_id": "traveler-ration", "quantity": 2}],
                          "fame": 3, "silver": 1234567, "craft_experience": 20, "battle_experience": 10})")
        << u"戦闘経験値 10・クラフト経験値 20・シルバー 1,234,567 S・名声 3・アイテム traveler-ration名 ×2・称号 勇者、t-unknown"_s;
    // Unlike amounts of 0 or below in the first row, an item with quantity 0 is still listed.
    QTest::newRow("an item of quantity 0") << QByteArray(R"({"items": [{"item_id": "ore", "quantity": 0}]})")
                                           << u"アイテム ore名 ×0"_s;
    QTest::newRow("legacy gold is silver") << QByteArray(R"({"gold": 50})") << u"シルバー 50 S"_s;
}

void TestQuestTexts::rewardText()
{
    QFETCH(QByteArray, reward);
    QFETCH(QString, text);
    // The added suffix proves that the name comes from this callback and not from the raw id. The
    // stated return type makes the sum a real QString even where string building is deferred by
    // QStringBuilder.
    const auto itemName = [](const QString& id) -> QString { return id + u"名"_s; };
    // Knows a single title and hands other ids back unchanged, which is why `t-unknown` appears as
    // it is in the expected text.
    const auto titleName = [](const QString& id) { return id == u"t-hero" ? u"勇者"_s : id; };
    QCOMPARE(questRewardText(QuestRewardModel::fromJson(json::parse(QByteArrayView(reward))), itemName, titleName), text);
}

void TestQuestTexts::dialogStyles()
{
    const AppTheme& theme = AppTheme::standard();
    const TextStyle body = questDialogBodyTextStyle(theme);
    QCOMPARE(body.pixelSize, 24.0);
    QCOMPARE(body.color, theme.textStyle(TextRole::bodySmall).color);
    QCOMPARE(body.family, theme.fontFamily);

    TextStyle bold = body;
    // Changed on a copy to show that the reward style keeps the weight of the style passed in,
    // while its colour is taken from the theme.
    bold.weight = QFont::Bold;
    const TextStyle reward = questRewardTextStyle(theme, bold);
    QCOMPARE(reward.pixelSize, 24.0);
    QCOMPARE(reward.color, theme.colors.primary);
    QCOMPARE(reward.weight, QFont::Bold);
}

// Fonts and text layouts need a GUI application, so the plain core one would not do here.
QTEST_MAIN(TestQuestTexts)
#include "tst_quest_texts.moc"
