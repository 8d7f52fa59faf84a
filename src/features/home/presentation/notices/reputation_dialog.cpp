/*
 * Works out and builds the reputation dialog: region, own fame and own rank above a list of ranked
 * players. reputationDialogModel() reads the client into a plain model, taking the rows through
 * the memo in the state, and ReputationDialog turns that model into widgets without reading the
 * client. A tapped card hands the ranking it was built from to selectRanking. Rows are told apart
 * by player id alone.
 */
#include "features/home/presentation/notices/reputation_dialog.h"

#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/indicated_list_view.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/notices/notice_rules.h"
#include "features/home/presentation/social/social_player_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kReputationIcon = u"assets/images/actions/reputation.png"_s;

// The key becomes the object name; a line without one keeps Qt's default, an empty name.
QLabel* line(const QString& text, const QString& key = {})
{
    QLabel* label = sizedLabel(text, TextRole::bodySmall, ReputationDialog::kTextSize);
    label->setObjectName(key);
    return label;
}

// Serves both as the row's key in the list and as the card's own key. Player p7 gives
// reputation-ranking-card-p7; as the rank is no part of it, the key stays the same when the player
// moves up or down.
QString rankingCardKey(const FameRankingModel& ranking)
{
    return u"reputation-ranking-card-"_s + ranking.playerId;
}

// The card of a ranked player: it sees the ranking alone, so that rows
// handed to the list shown show right.
QWidget* rankingCard(const KitServices& kit, const ReputationDialogActions& actions, const FameRankingModel& ranking)
{
    const SocialRowValues values = socialRowValuesFor(ranking.displayName, ranking.characterProfile);
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(16);
    QLabel* rank = sizedLabel(QString::number(ranking.rank) + u"位"_s, TextRole::bodySmall, ReputationDialog::kTextSize);
    rank->setTextFormat(Qt::PlainText);
    rank->setObjectName(u"reputation-ranking-rank-"_s + ranking.playerId);
    headerRow->addWidget(rank);
    QLabel* fame =
        sizedLabel(u"名声 "_s + QString::number(ranking.fame), TextRole::bodySmall, ReputationDialog::kTextSize);
    fame->setObjectName(u"reputation-ranking-rank-fame-"_s + ranking.playerId);
    headerRow->addWidget(fame);
    // Takes up the spare width, so rank and fame stay together at the left of the header.
    headerRow->addStretch(1);

    SocialCharacterListTileOptions options;
    options.currentLocationName = values.currentLocationName;
    options.iconBackgroundColor = values.iconColor;
    options.iconImageId = values.iconImageId;
    options.iconKey = u"reputation-ranking-icon-"_s + ranking.playerId;
    options.isOnline = ranking.isOnline;
    options.rowKey = u"reputation-ranking-"_s + ranking.playerId;
    options.name = values.name;
    options.title = values.title;
    options.trailing = buildTrailingChevron();
    options.headerContent = header;
    // The ranking is captured by value because the tap comes long after the reference passed in
    // may have ended. With no selectRanking set, a tap does nothing.
    options.onTap = [onSelect = actions.selectRanking, ranking] {
        if (onSelect)
            onSelect(ranking);
    };
    ListCardOptions card;
    card.key = rankingCardKey(ranking);
    return buildInteractiveListCard(buildSocialCharacterListTile(kit, std::move(options)), true, std::move(card));
}

} // namespace

KeyedRows<FameRankingModel> reputationRankingRows(const QList<FameRankingModel>& rankings)
{
    // The rankings go in as received: nothing here sorts them by rank.
    return KeyedRows<FameRankingModel>(rankings, rankingCardKey);
}

ReputationDialogModel reputationDialogModel(const GameClient& client, const ReputationDialogState& state)
{
    // Used while the client holds no quest state, and gives default figures and no rankings. It is
    // static so that the reference below can bind to an object that outlives the call.
    static const QuestStateModel none;
    const QuestStateModel& questState = client.questState() ? *client.questState() : none;
    // The memo gets both the source list and the function that makes rows of it, so it can hand
    // back the rows it last worked out while the rankings are unchanged.
    return {reputationFigures(questState), client.location() ? client.location()->regionName : QString(),
            state.rankings.rows(questState.rankings, reputationRankingRows)};
}

ReputationDialog::ReputationDialog(const KitServices& kit, ReputationDialogModel model, ReputationDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

QWidget* ReputationDialog::buildContent() const
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(line(u"現在いる地方の名声ランキングです。"_s));
    layout->addSpacing(8);
    // One line, cut with an ellipsis: a region id or name is the server's,
    // of any length, and wrapped it would push the figures out of the box.
    TextStyle regionStyle = sizedTextStyle(TextRole::bodySmall, kTextSize);
    regionStyle.color = QColor();
    auto* region = new OneLineText(
        u"現在の地方："_s + isolated(reputationRegionText(m_model.regionName, m_model.figures)), regionStyle, true);
    region->setObjectName(u"reputation-region"_s);
    layout->addWidget(region);
    layout->addWidget(line(u"自分の名声："_s + QString::number(m_model.figures.currentFame), u"reputation-fame"_s));
    // A rank of 12 reads 自分の順位：12位, while 0 reads 自分の順位：ランキング対象外.
    layout->addWidget(line(u"自分の順位："_s + reputationOwnRankText(m_model.figures.currentRank), u"reputation-rank"_s));
    layout->addSpacing(12);
    // Both branches add their widget with stretch 1, so the notice or the list fills the height
    // that the lines above leave in the box.
    if (m_model.rankings.isEmpty()) {
        QLabel* none = line(u"この地方の名声ランキングはまだありません。"_s, u"reputation-ranking-empty"_s);
        none->setAlignment(Qt::AlignCenter);
        layout->addWidget(none, 1);
    } else {
        // The server decides how long the ranking is: only the cards in view
        // are made. The list outlives a change of the figures above it (it
        // is kept, and takes the new rows), and new rows make again only the
        // cards whose ranking changed. One ranking a line, however wide.
        KeyedListView::Options options;
        options.gap = kRankingGap;
        auto* list = new KeyedListView(options);
        list->setObjectName(u"reputation-ranking-list"_s);
        // The list makes cards later, as they come into view, when this ReputationDialog, often a
        // temporary, is gone. The closure therefore copies the kit and the actions and must not
        // capture this.
        list->setRows<FameRankingModel>(m_model.rankings,
                                        [kit = m_kit, actions = m_actions](const FameRankingModel& ranking) {
                                            return rankingCard(kit, actions, ranking);
                                        });
        layout->addWidget(new IndicatedListView(list), 1);
    }
    // The size is the same for an empty and a long ranking, so the dialog does not jump when rows
    // arrive; a long ranking scrolls inside.
    QWidget* box = sizedBox(QSize(kContentWidth, kContentHeight), content);
    box->setObjectName(u"reputation-dialog-content"_s);
    return box;
}

FramedDialog* ReputationDialog::build() const
{
    // Each call makes a new frame with new content, and the object keeps no pointer to either.
    // Frame and content box share kContentWidth, so they change together.
    return buildClosableFrame(m_kit, u"reputation-dialog"_s, kContentWidth,
                              new DialogHeading(m_kit, u"評判"_s, kReputationIcon, Qt::AlignVCenter), buildContent());
}

} // namespace ov
