/*
 * Builds the table rows for the skills, character status and quest dialogs, each function filling
 * one LiveDialogRow with lambdas that act on the harness passed to them. A row's open puts a
 * starting state into the client and shows the dialog; its change then replaces that state with
 * variant n, and its shows looks for the same n in the widgets. The two therefore have to agree on
 * how n is encoded, be it a number, a name suffix or an item count. The starting state is variant
 * 0, or its equivalent, so change 1 is already visible as a difference.
 */
#include "live_dialog_rows.h"

#include "features/game/presentation/character_carousels.h"
#include "features/home/presentation/character/status_dialog.h"
#include "features/home/presentation/kit/collapsible_tile.h"

#include <QPlainTextEdit>

#include <algorithm>

// The rows of the character's and the quests' dialogs.

using namespace Qt::StringLiterals;

namespace ov::test {

namespace {

// ---- The character

LiveDialogRow skills()
{
    LiveDialogRow row;
    row.name = u"skills"_s;
    row.open = [](LiveDialogHarness& h) {
        bobIsHere(h);
        // CP starts at 60 and change n delivers 60 - n, so after change 1 the label must read
        // 59/100. The heal skill is sent again with each change, which keeps the pressed control's
        // key valid.
        h.deliver(u"character.updated"_s, characterWith(60, Json::array({healJson()})));
        HomePageStateProbe::showSkillsDialog(*h.page);
        h.opened();
    };
    row.control = u"skill-use-heal"_s;
    row.change = [](LiveDialogHarness& h, int n) {
        h.deliver(u"character.updated"_s, characterWith(60 - n, Json::array({healJson()})));
    };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"skills-current-cp"_s) == u"現在のCP："_s + QString::number(60 - n) + u"/100"_s;
    };
    // The press is judged by the dialog it opens, so sends stays empty.
    row.opens = u"ability-target-dialog-heal"_s;
    return row;
}

// A point to spend and agility 5 + n: the server's answer to a "+".
Json characterWithAgility(int n)
{
    // Starts from the fixture's character and overrides two fields. The spare point stays at 1
    // whatever n is, while agility moves: n = 0 gives 5, n = 2 gives 7.
    Json character = GameSessionFixture::characterJson();
    character["available_stat_points"] = 1;
    character["agility"] = 5 + n;
    return character;
}

// Finds the row by its label, then the value block inside it. A missing row or block gives a null
// string, which matches no number, so a shows built on this reads false.
QString detailValue(LiveDialogHarness& h, const QString& label)
{
    QWidget* row = h.in(u"detail-row-"_s + label);
    auto* value = row ? row->findChild<PlainTextBlock*>(u"detail-value"_s) : nullptr;
    return value ? value->text() : QString();
}

// The 状態 dialog over the character, on the tab keyed `tab`.
void openStatus(LiveDialogHarness& h, const QString& tab = {})
{
    // The titles are written before the dialog is shown; they are the two entries behind the title
    // selector that statusDetails() names as its drop-down.
    GameClientProbe::questState(*h.client) = QuestStateModel::fromJson(json::parse(QByteArrayLiteral(
        R"({"titles":[{"id":"hero","name":"勇者"},{"id":"sage","name":"賢者"}],"selected_title_id":"hero"})")));
    h.deliver(u"character.updated"_s, characterWithAgility(0));
    HomePageStateProbe::showStatusDetails(*h.page);
    // The creation catalogue comes over the network first.
    if (!h.until([&h] { return h.topDialog() && h.topDialog()->objectName() == u"status-dialog"_s; }))
        qFatal("the status dialog did not open");
    // Reached only with the status dialog on top, since qFatal ends the run otherwise. The tab is
    // pressed after this, and an empty tab key leaves the dialog on the page it opened with.
    h.opened();
    if (!tab.isEmpty()) {
        sendClick(h.in(tab));
        h.settle();
    }
}

LiveDialogRow statusDetails()
{
    LiveDialogRow row;
    row.name = u"character status"_s;
    row.open = [](LiveDialogHarness& h) { openStatus(h); };
    // The agility row, its "+" included, is built again for its new value.
    row.control = u"status-allocate-agility"_s;
    row.change = [](LiveDialogHarness& h, int n) { h.deliver(u"character.updated"_s, characterWithAgility(n)); };
    row.shows = [](LiveDialogHarness& h, int n) { return detailValue(h, u"素早さ"_s) == QString::number(5 + n); };
    row.sends = u"character.stat.allocate"_s;
    row.dropDown = u"status-title-selector"_s;
    return row;
}

// The 状態 dialog's model as the client has it now (the catalogue left out:
// neither the place nor a look from the bag needs it).
StatusDialogModel statusModelNow(LiveDialogHarness& h)
{
    // Computed afresh from the client at each call. It dereferences the character, so one must
    // have been delivered first, as openStatus() does.
    return statusDialogModel(*h.client, StatusDialogState{*h.client->character(), std::nullopt});
}

// Copies the present location and changes only its name, so the rest of the place stays as it was.
// The client must already have a location, because it is dereferenced. The copy is written
// straight into the client, and h.changed() follows the write.
void moveTo(LiveDialogHarness& h, int n)
{
    LocationModel here = *h.client->location();
    here.name = u"港町"_s + QString::number(n);
    GameClientProbe::location(*h.client) = here;
    h.changed();
}

LiveDialogRow statusPlace()
{
    LiveDialogRow row;
    row.name = u"character status: place"_s;
    row.open = [](LiveDialogHarness& h) {
        // The place is 港町0 before the dialog opens, so change 1 (港町1) is a real difference.
        moveTo(h, 0);
        openStatus(h, u"status-tab-profile"_s);
        h.in<QPlainTextEdit>(u"chat-character-comment-field-input"_s)->insertPlainText(u"よろしく"_s);
    };
    // No control of the プロフィール tab is built again for a new place: the
    // portrait side holds none, and the comment field and its button stay
    // (the typing must). The save is pressed, and the place must wait.
    row.control = u"chat-character-comment-save"_s;
    row.change = [](LiveDialogHarness& h, int n) { moveTo(h, n); };
    // Both halves must hold: the model built from the client carries the new name, and the label
    // draws it. The first alone would say nothing about the open dialog.
    row.shows = [](LiveDialogHarness& h, int n) {
        const QString place = u"港町"_s + QString::number(n);
        return statusModelNow(h).currentLocationName == place
               && h.textIn(u"chat-character-profile-current-location"_s) == u"現在地: "_s + place;
    };
    row.sends = u"character.profile.update"_s;
    return row;
}

// Fashion items 1 to n in the bag, each with a look for the (male)
// character.
void fashionInBag(LiveDialogHarness& h, int n)
{
    // Rebuilds the whole bag each time: n = 0 holds nothing, n = 2 holds fashion-1 and fashion-2,
    // so looks from earlier changes remain.
    Json items = Json::array();
    for (int i = 1; i <= n; ++i) {
        const QString look = u"fashion-look-"_s + QString::number(i);
        Json item = itemJson(u"fashion-"_s + QString::number(i), u"gown"_s, u"礼服"_s + QString::number(i),
                             u"fashion"_s);
        Json appearance = Json::object({{"gender", "male"}});
        appearance["character_image_id"] = json::toJsonText(look);
        appearance["icon_image_id"] = json::toJsonText(look);
        item["fashion"] = Json::object({{"role", "踊り子"}, {"appearances", Json::array({appearance})}});
        items.push_back(item);
    }
    h.holdInBag(items);
}

LiveDialogRow statusLooks()
{
    LiveDialogRow row;
    row.name = u"character status: looks"_s;
    row.open = [](LiveDialogHarness& h) {
        fashionInBag(h, 0);
        openStatus(h, u"status-tab-image"_s);
    };
    // A new look builds the portrait strip again.
    row.control = u"character-image-option-status-male-starter-mage"_s;
    row.change = [](LiveDialogHarness& h, int n) { fashionInBag(h, n); };
    // Change n is recognised by its newest look, n = 2 by fashion-look-2, which must be among the
    // model's options and have a widget in the strip.
    row.shows = [](LiveDialogHarness& h, int n) {
        const QString look = u"fashion-look-"_s + QString::number(n);
        const QList<CharacterImageOptionModel> offered = statusModelNow(h).imageOptions;
        const bool modelled = std::any_of(offered.begin(), offered.end(),
                                          [&look](const CharacterImageOptionModel& option) { return option.id == look; });
        return modelled && h.in(u"character-image-option-status-"_s + look) != nullptr;
    };
    // Reads the strip's selection, not a running count, so the result is 1 while the mage look is
    // selected and 0 otherwise or without a strip.
    row.choices = [](LiveDialogHarness& h) {
        auto* strip = h.in<CharacterOptionStrip>(u"character-image-carousel-status"_s);
        return strip && strip->selectedId() == u"male-starter-mage"_s ? 1 : 0;
    };
    return row;
}

// ---- Quests

Json questJson(const QString& id, int n = 0)
{
    // Only the description depends on n: it ends in n full-width exclamation marks, none for the
    // default 0. The id and the name stay fixed, so a change alters the same quest.
    Json objective = Json::object({{"id", "kill"}, {"type", "kill_monster"}, {"target_id", "slime"},
                                   {"description", "スライム"}, {"required_count", 3}});
    Json quest = Json::object();
    quest["id"] = json::toJsonText(id);
    quest["name"] = json::toJsonText(u"依頼 "_s + id);
    quest["serial_number"] = 1;
    quest["description"] = json::toJsonText(u"北の森で増えた魔物を退治してほしい。"_s + QString(n, u'！'));
    quest["npc_sub_location_id"] = "guide-room";
    quest["objectives"] = Json::array({objective});
    quest["reward"] = Json::object({{"silver", 120}});
    return quest;
}

// Carries all three lists in every message. The offer row fills only available; the status row
// fills only definitions and progress.
Json questState(const Json& available, const Json& definitions, const Json& progress)
{
    return Json::object({{"npc_sub_location_id", "guide-room"},
                         {"available", available},
                         {"definitions", definitions},
                         {"progress", progress}});
}

LiveDialogRow questOffer()
{
    LiveDialogRow row;
    row.name = u"quest offer"_s;
    row.open = [](LiveDialogHarness& h) {
        h.deliver(u"quest.state"_s, questState(Json::array({questJson(u"q-a"_s)}), Json::array(), Json::array()));
        HomePageStateProbe::npcQuestScene(*h.page).showQuestOfferDialog(
            QuestDefinitionModel::fromJson(questJson(u"q-a"_s)), false);
        h.opened();
    };
    // Its content is text alone, and the frame keeps an action that looks
    // the same; the new text must wait for the release.
    row.control = u"quest-offer-accept-q-a"_s;
    row.change = [](LiveDialogHarness& h, int n) {
        h.deliver(u"quest.state"_s, questState(Json::array({questJson(u"q-a"_s, n)}), Json::array(), Json::array()));
    };
    // The match is by containment, so the text of change 2 also satisfies change 1, but not the
    // reverse.
    row.shows = [](LiveDialogHarness& h, int n) { return drawsText(h, u"してほしい。"_s + QString(n, u'！')); };
    row.sends = u"quest.accept"_s;
    row.closes = true;
    return row;
}

// Progress for q1 up to q followed by count, the same ids that completedDefinitions() uses, so
// each entry finds its definition as long as count is no larger there.
Json completed(int count)
{
    Json progress = Json::array();
    for (int i = 1; i <= count; ++i)
        progress.push_back(Json::object({{"quest_id", json::toJsonText(u"q"_s + QString::number(i))},
                                         {"status", "completed"},
                                         {"completion_count", 1}}));
    return progress;
}

Json completedDefinitions(int count)
{
    Json definitions = Json::array();
    for (int i = 1; i <= count; ++i)
        definitions.push_back(questJson(u"q"_s + QString::number(i)));
    return definitions;
}

LiveDialogRow questStatus()
{
    LiveDialogRow row;
    row.name = u"quest status"_s;
    row.open = [](LiveDialogHarness& h) {
        // Four quests are defined and one is completed. Change n completes 1 + n of them, so n can
        // go up to 3; a fourth change would name q5, which has no definition.
        h.deliver(u"quest.state"_s, questState(Json::array(), completedDefinitions(4), completed(1)));
        HomePageStateProbe::npcQuestScene(*h.page).showQuestDialog();
        h.opened();
        sendClick(h.in(u"quest-tab-completed"_s));
        h.settle();
    };
    // A new state builds the cards again; this one opens.
    row.control = u"quest-progress-tile-q1"_s;
    row.change = [](LiveDialogHarness& h, int n) {
        h.deliver(u"quest.state"_s, questState(Json::array(), completedDefinitions(4), completed(1 + n)));
    };
    // Change n adds the card of quest 1 + n: for n = 1 it looks for quest-progress-q2.
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"quest-progress-q"_s + QString::number(1 + n)) != nullptr;
    };
    // The row names no command and no dialog, so the tile's expanded state is the evidence of the
    // press; a missing or collapsed tile gives 0.
    row.choices = [](LiveDialogHarness& h) {
        auto* tile = h.in<CollapsibleTile>(u"quest-progress-tile-q1"_s);
        return tile && tile->isExpanded() ? 1 : 0;
    };
    return row;
}


} // namespace

// The rows are built anew on each call. Their lambdas capture nothing and take all state from the
// harness, so rows can be copied and run in any order.
QList<LiveDialogRow> characterDialogRows()
{
    return {skills(), statusDetails(), statusPlace(), statusLooks()};
}

QList<LiveDialogRow> questDialogRows()
{
    return {questOffer(), questStatus()};
}

} // namespace ov::test
