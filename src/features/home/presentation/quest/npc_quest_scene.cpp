/*
 * Turns the client's current sub-location, its NPC and the quest state into a message window, and
 * turns taps on that window into quest commands and dialogs. Each build records its decisions in a
 * WindowBuild, which the tap handler works from. The player's answers go into the page's
 * NpcSceneMemory, a rebuild is scheduled, and the next build reads them back to choose its line.
 * syncSceneMessageState has to follow client changes, or the line index and the kept answer would
 * still belong to an earlier scene. Dialogs open from a zero timer that checks the page again
 * before it runs the opener.
 */
#include "features/home/presentation/quest/npc_quest_scene.h"

#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/items/item_display.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/guarded_call.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/quest/quest_board_dialog.h"
#include "features/home/presentation/quest/quest_offer_dialog.h"
#include "features/home/presentation/quest/quest_status_dialog.h"

#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kItemsIcon = u"assets/images/actions/items.png"_s;
const QString kCraftIcon = u"assets/images/actions/craft.png"_s;
const QString kCharacterName = u"{{character_name}}"_s;
// Stands for "no sub-location" in the scene message key; no id looks like it.
const QString kNoSubLocation = u"\u0000none"_s;

} // namespace

bool isStoreScene(const GameClient& client)
{
    return client.subLocation() && client.subLocation()->activityType == u"shop"_s;
}

bool isBazaarScene(const GameClient& client)
{
    return client.subLocation() && client.subLocation()->activityType == u"market"_s;
}

bool isNpcScene(const GameClient& client, bool battleScene)
{
    return !battleScene && client.subLocation() && client.subLocation()->npc.has_value();
}

QRect npcMessageWindowRect(QSize pane, bool withButtons)
{
    // The bottom edge stays 112 above the pane's bottom, so buttons make the window grow upwards.
    // A pane of 800 x 420 without buttons gives height 190, top 420 - 112 - 190 = 118 and width
    // 680; at 419 high the height drops to 160 and the top is 147.
    const int height = (pane.height() >= 420 ? 190 : 160) + (withButtons ? MessageWindow::kActionStripHeight : 0);
    return QRect(115, pane.height() - 112 - height, std::max(0, pane.width() - 115 - 5), height);
}

// The values one build of the window decided on; its tap acts on them.
struct NpcQuestScene::WindowBuild {
    NPCModel npc;
    QString here;
    bool objectiveDialogueHere = false;
    bool moreLines = false;
    bool interaction = false;
    bool unresolved = false;
    bool store = false;
    std::optional<QString> inProgressId;
    // The NPC's own talk, even when the window shows a kept answer instead. The tap takes its last
    // line as the answer for a quest in progress.
    QStringList lines;
};

NpcQuestScene::NpcQuestScene(HomeFeatureHost& host, NpcSceneMemory& memory, Actions actions, QuestCommands commands,
                             StoreActions storeActions, QObject* parent)
    : QObject(parent), m_host(host), m_client(host.client()), m_actions(std::move(actions)),
      m_commands(std::move(commands)), m_storeActions(std::move(storeActions)), m_memory(memory)
{
}

// Gathers a fresh view of the quest state on each call. The input holds a raw pointer into the
// client's quest state, so callers use the result within one function and don't store it.
NpcQuestDialogue NpcQuestScene::dialogue() const
{
    NpcQuestDialogueInput input;
    input.questState = m_client.questState() ? &*m_client.questState() : nullptr;
    input.bag = inventoryItemsForDisplay(m_client.inventoryItems(),
                                         m_client.character() ? &*m_client.character() : nullptr);
    input.handledQuestOfferIds = m_memory.handledQuestOfferIds;
    input.questObjectiveDialogue = m_client.questObjectiveDialogue();
    input.questObjectiveDialogueQuestId = m_client.questObjectiveDialogueQuestId();
    input.questObjectiveDialogueSubLocationId = m_client.questObjectiveDialogueSubLocationId();
    return NpcQuestDialogue(std::move(input));
}

bool NpcQuestScene::isShown() const
{
    return m_host.isMounted();
}

void NpcQuestScene::deferWhileShown(std::function<void()> open)
{
    // The page's state may end (and free this scene) before the timer runs;
    // `open` checks nothing itself.
    QTimer::singleShot(0, this, [self = QPointer(this), open = std::move(open)] {
        if (self && self->isShown())
            open();
    });
}

QString NpcQuestScene::resolveDialogueLine(const QString& line) const
{
    const QString name = m_client.character() ? m_client.character()->name : QString();
    // Built piece by piece so that a name holding the placeholder stays as it is.
    QString resolved;
    qsizetype from = 0;
    // With the name "Aki", "Hi {{character_name}}!" matches at 3: "Hi " and "Aki" are appended,
    // `from` becomes 3 + 18 = 21, and the tail after the loop adds "!". A line without the
    // placeholder skips the loop and is copied whole by that tail.
    for (qsizetype at = line.indexOf(kCharacterName); at >= 0; at = line.indexOf(kCharacterName, from)) {
        resolved += QStringView(line).mid(from, at - from);
        resolved += name;
        from = at + kCharacterName.size();
    }
    resolved += QStringView(line).mid(from);
    return resolved;
}

std::optional<MessageWindowOptions> NpcQuestScene::npcMessageWindowOptions()
{
    const std::optional<SubLocationModel>& sub = m_client.subLocation();
    if (!sub || !sub->npc)
        return std::nullopt;
    const NPCModel& npc = *sub->npc;
    const QString& here = sub->id;
    const NpcQuestDialogue talk = dialogue();

    WindowBuild build;
    build.npc = npc;
    build.here = here;
    // Pushed lines count only in the sub-location they are addressed to; elsewhere they change
    // neither the lines nor the tap.
    build.objectiveDialogueHere = !m_client.questObjectiveDialogue().isEmpty() &&
                                  m_client.questObjectiveDialogueSubLocationId() == here;
    // Only the id is kept, because the tap needs it after the local `talk` is gone.
    if (const QuestDefinitionModel* inProgress = talk.inProgressQuestDialogueForNpc(npc, here))
        build.inProgressId = inProgress->id;
    // An empty optional never equals a string, so this is false until an answer has been given.
    const bool respondedHere = m_memory.lastQuestResponseSubLocationId == here;
    bool respondedQuestDone = false;
    if (m_memory.lastQuestResponseQuestId && m_client.questState())
        respondedQuestDone = isQuestDone(talk.rules().progressFor(*m_memory.lastQuestResponseQuestId));

    build.lines = talk.dialogueForNpc(npc, here);
    QStringList shown = build.lines;
    // After an answer here, the usual talk gives way to the kept line, or to nothing if none was
    // kept. Pushed lines come first, so they are not replaced.
    if (respondedHere && !build.objectiveDialogueHere) {
        shown.clear();
        if (m_memory.lastQuestResponseLine)
            shown.append(*m_memory.lastQuestResponseLine);
    }
    // The remembered index can exceed the list when the lines have changed since the last tap.
    // Index 4 with three lines is held at 2, which keeps the lookup of shown[index] below in
    // range.
    const int index = shown.isEmpty() ? 0 : std::min<int>(m_memory.npcMessageIndex, int(shown.size()) - 1);

    bool canTalk = false;
    // A menu decides by its enabled "talk" item alone. Without a menu, having any dialogue is
    // enough, and that is judged by the NPC's own lines rather than by the kept answer on screen.
    if (!npc.menu.isEmpty()) {
        canTalk = std::any_of(npc.menu.begin(), npc.menu.end(),
                              [](const NPCMenuItemModel& item) { return item.enabled && item.id == u"talk"_s; });
    } else {
        canTalk = !build.lines.isEmpty();
    }
    build.interaction = talk.hasQuestInteractionFor(npc, here);
    // An answer given here keeps the same quest talk from starting again on the next tap, until
    // the answered quest is done. Pushed lines also hold it back, since they have to be read
    // first.
    if ((respondedHere && !respondedQuestDone) || build.objectiveDialogueHere)
        build.interaction = false;
    build.unresolved = talk.hasUnresolvedQuestObjectiveAtNpc(npc, here);

    build.store = isStoreScene(m_client);
    const bool bazaar = isBazaarScene(m_client);
    const bool shopOpen = build.store && m_client.shop().has_value();
    const bool bazaarOpen = bazaar && m_client.bazaar().has_value();
    build.moreLines = index + 1 < shown.size();

    bool tappable = false;
    // In a store a tap only pages through the lines, and trade goes through the buttons. Elsewhere
    // an NPC that can't talk takes no taps, whatever the quest state says.
    if (build.store)
        tappable = build.moreLines;
    else if (!canTalk)
        tappable = false;
    else if (build.moreLines || build.objectiveDialogueHere)
        tappable = true;
    else
        tappable = build.interaction;

    QString line;
    // An empty window after an answer means that no line was kept for it, so the quiet line is
    // left for an NPC that has nothing to say in the first place.
    if (shown.isEmpty())
        line = respondedHere ? QString() : kQuietLine;
    else
        line = u"「"_s + isolated(resolveDialogueLine(shown[index])) + u"」"_s;

    const QString prefix = build.store ? u"store"_s : bazaar ? u"bazaar"_s : u"npc"_s;
    MessageWindowOptions options;
    options.speakerName = npc.name;
    options.lines = {line};
    // The button widgets are created right here, so each call yields new ones meant for a single
    // window.
    options.actions = storeButtons(bazaarOpen, shopOpen);
    options.key = prefix + u"-message-window"_s;
    options.tapKey = prefix + u"-message-window-tap"_s;
    options.listKey = prefix + u"-message-scroll"_s;
    // An interaction also lights the indicator, so the last line still shows that a tap leads on
    // to a quest.
    options.showNextIndicator = build.moreLines || build.interaction;
    if (tappable)
        options.onTap = guardedCall(this, &NpcQuestScene::handleMessageWindowTap, build);
    return options;
}

QWidget* NpcQuestScene::buildNpcMessageWindow()
{
    std::optional<MessageWindowOptions> options = npcMessageWindowOptions();
    if (!options) {
        auto* empty = new QWidget;
        empty->setFixedSize(0, 0);
        return empty;
    }
    return new MessageWindow(m_host.kit(), std::move(*options));
}

QList<QWidget*> NpcQuestScene::storeButtons(bool bazaarOpen, bool shopOpen) const
{
    auto button = [this](const QString& label, const QString& key, const std::function<void()>& open,
                         const QString& image = kItemsIcon) -> QWidget* {
        RichImageButton::Options options;
        options.emphasized = true;
        return new RichImageButton(m_host.kit(), image, options, label, open, key);
    };
    QList<QWidget*> buttons;
    // The two flags can't both be true, since they need different activity types for the same
    // sub-location. With neither set, as before the shop or market data has arrived, the list
    // stays empty.
    if (bazaarOpen) {
        buttons.append(button(u"購入"_s, u"bazaar-open-purchase"_s, m_storeActions.bazaarPurchase));
        buttons.append(button(u"出品"_s, u"bazaar-open-list"_s, m_storeActions.bazaarListing));
    } else if (shopOpen) {
        const ShopModel& shop = *m_client.shop();
        // A bank has its own pair of buttons. Other shops always offer their goods, and the rest
        // depends on the shop: one of kind "equipment" with no buyProducts gets the goods and
        // repair buttons, but no buyback.
        if (shop.kind == u"bank"_s) {
            buttons.append(button(u"銀行"_s, u"store-open-bank-transfer"_s, m_storeActions.bankTransfer));
            buttons.append(button(u"預り所"_s, u"store-open-bank-storage"_s, m_storeActions.bankStorage));
        } else {
            buttons.append(button(u"商品を見る"_s, u"store-open-shop"_s, m_storeActions.shop));
            if (!shop.buyProducts.isEmpty())
                buttons.append(button(u"買い取り"_s, u"store-open-buyback"_s, m_storeActions.buyback));
            if (shop.kind == u"equipment"_s)
                buttons.append(button(u"装備を直す"_s, u"store-open-repair"_s, m_storeActions.repair, kCraftIcon));
        }
    }
    return buttons;
}

// Handles one tap in a fixed order, each step using it up: first the remaining lines, then the
// pushed lines, then the quest interaction. Quest dialogs therefore wait until the talk has been
// read to its end.
void NpcQuestScene::handleMessageWindowTap(const WindowBuild& build)
{
    if (!isShown())
        return;
    if ((build.moreLines || build.objectiveDialogueHere || build.interaction) && m_actions.strongHaptic)
        m_actions.strongHaptic();
    if (build.moreLines) {
        // moreLines was true only if the stored index was itself below the last line, so the step
        // lands on the next one: with three lines, 1 becomes 2. Should the lines change meanwhile,
        // the next build clamps the index.
        ++m_memory.npcMessageIndex;
        m_host.scheduleRebuild();
        return;
    }
    if (build.objectiveDialogueHere) {
        // `pushed` refers to the client's own list, so its last line and quest id are copied to
        // memory before the clear command below. The kept line then stays on screen once the
        // pushed ones are gone.
        const QStringList& pushed = m_client.questObjectiveDialogue();
        m_memory.lastQuestResponseSubLocationId = build.here;
        m_memory.lastQuestResponseLine = pushed.isEmpty() ? std::nullopt : std::optional<QString>(pushed.back());
        // Lines pushed without a quest leave the remembered quest as it was.
        if (!m_client.questObjectiveDialogueQuestId().isEmpty())
            m_memory.lastQuestResponseQuestId = m_client.questObjectiveDialogueQuestId();
        if (m_commands.clearQuestObjectiveDialogue)
            m_commands.clearQuestObjectiveDialogue();
        m_memory.npcMessageIndex = 0;
        // This has to come after the clear, because it holds back while lines for this room are
        // still waiting.
        maybeReturnToQuestBoardAfterAccept();
        m_host.scheduleRebuild();
        return;
    }
    if (build.store || !build.interaction)
        return;
    if (m_commands.talkToQuestNpc)
        m_commands.talkToQuestNpc();
    // A guide room offers several quests, so the player chooses on the board instead of being led
    // to a single quest as below.
    if (isTownGuideRoom(build.here)) {
        showQuestBoardDialog(build.npc, build.here);
        return;
    }
    // Read anew after the talk command rather than taken from the build, so the quest picked below
    // fits the client's state at this moment. An accepted quest comes before one in progress, and
    // both before a new offer.
    const NpcQuestDialogue talk = dialogue();
    if (const QuestDefinitionModel* accepted = talk.acceptedQuestFor(build.npc, build.here)) {
        showQuestOfferDialog(*accepted, true);
        return;
    }
    // No dialog opens here. The NPC's last line becomes the kept answer, so after lines A, B and C
    // the window settles on C, and the next build turns the interaction off while the quest is not
    // done.
    if (build.inProgressId) {
        m_memory.lastQuestResponseSubLocationId = build.here;
        m_memory.lastQuestResponseQuestId = *build.inProgressId;
        m_memory.lastQuestResponseLine =
            build.lines.isEmpty() ? std::nullopt : std::optional<QString>(build.lines.back());
        m_host.scheduleRebuild();
        return;
    }
    // A new offer waits while this NPC still has an unresolved objective.
    if (!build.unresolved) {
        if (const QuestDefinitionModel* offer = talk.firstQuestOfferFor(build.npc, build.here))
            showQuestOfferDialog(*offer);
    }
}

void NpcQuestScene::syncSceneMessageState()
{
    const std::optional<SubLocationModel>& sub = m_client.subLocation();
    const std::optional<QString> subLocationId = sub ? std::optional<QString>(sub->id) : std::nullopt;
    const NPCModel* npc = sub && sub->npc ? &*sub->npc : nullptr;
    // Leaving the guide room gives up the board that was to reopen; having no sub-location counts
    // as leaving.
    if (m_memory.pendingQuestBoardQuestId && !isTownGuideRoom(subLocationId.value_or(QString())))
        m_memory.pendingQuestBoardQuestId.reset();
    // An answer belongs to the place where it was given. Having no sub-location differs from a
    // stored id, so that drops the answer too.
    if (m_memory.lastQuestResponseSubLocationId && m_memory.lastQuestResponseSubLocationId != subLocationId) {
        m_memory.lastQuestResponseSubLocationId.reset();
        m_memory.lastQuestResponseQuestId.reset();
        m_memory.lastQuestResponseLine.reset();
    }
    // Newly pushed lines outdate the kept line. The tap that reads them stores a new one.
    if (!m_client.questObjectiveDialogue().isEmpty())
        m_memory.lastQuestResponseLine.reset();
    // The version is part of the key, so a change of version starts the talk over even when the
    // place and quest phase are the same.
    const QString key = subLocationId.value_or(kNoSubLocation) + u"|"_s +
                        dialogue().questDialoguePhaseKeyForNpc(npc, subLocationId.value_or(QString())) + u"|"_s +
                        QString::number(m_client.questObjectiveDialogueVersion());
    // The memory outlives the scene, so a new scene that finds an equal key keeps the player's
    // position in the talk. A fresh memory has no key and always goes on to the reset.
    if (key == m_memory.sceneMessageKey)
        return;
    // Stored before the callback runs, so that a nested call with the same key returns above
    // instead of resetting again.
    m_memory.sceneMessageKey = key;
    m_memory.npcMessageIndex = 0;
    // Offers count as answered only for as long as the key stays the same.
    m_memory.handledQuestOfferIds.clear();
    if (m_actions.sceneMessageKeyChanged)
        m_actions.sceneMessageKeyChanged();
}

QList<QuestBoardEntry> NpcQuestScene::questBoardEntries(const NPCModel& npc, const QString& subLocationId) const
{
    QList<QuestBoardEntry> entries;
    const std::optional<QuestStateModel>& state = m_client.questState();
    if (!state)
        return entries;
    const NpcQuestDialogue talk = dialogue();
    // Keeps a quest from being listed twice; one that is both offered and accepted stays in the
    // list as an offer.
    QSet<QString> listed;
    for (const QuestDefinitionModel* offer : talk.availableQuestOffersFor(npc, subLocationId)) {
        entries.append({false, *offer});
        listed.insert(offer->id);
    }
    for (const QuestProgressModel& progress : state->progress) {
        if (progress.status != u"accepted"_s || listed.contains(progress.questId))
            continue;
        const QuestDefinitionModel* quest = talk.rules().definitionFor(progress.questId);
        if (!quest)
            continue;
        // A quest without a report place of its own is reported where it was given. With giver
        // "guild" and no report place it is listed at "guild"; with report place "harbor" it is
        // listed only there.
        const QString& reportPlace =
            quest->reportNpcSubLocationId.isEmpty() ? quest->npcSubLocationId : quest->reportNpcSubLocationId;
        // An NPC with an empty questIds takes reports for any quest of this place; otherwise the
        // quest has to be among its ids.
        if (reportPlace != subLocationId || (!npc.questIds.isEmpty() && !npc.questIds.contains(quest->id)))
            continue;
        entries.append({true, *quest});
        listed.insert(quest->id);
    }
    sortQuestBoardEntries(entries);
    return entries;
}

void NpcQuestScene::showQuestBoardDialog(const NPCModel& npc, const QString& subLocationId)
{
    // The NPC and id are captured by value, since callers may pass references into the client's
    // sub-location, which can change before the timer fires. The entries are collected inside, so
    // the board shows the state at opening.
    deferWhileShown([this, npc, subLocationId] {
        const QList<QuestBoardEntry> entries = questBoardEntries(npc, subLocationId);
        // A card closes the board, then the offer opens over the page.
        const auto choose = guardedCall(this, &NpcQuestScene::chooseQuestBoardEntry);
        m_host.showGameDialog<bool>([kit = m_host.kit(), entries, choose]() -> QWidget* {
            return buildQuestBoardDialog(kit, entries, choose);
        });
    });
}

void NpcQuestScene::chooseQuestBoardEntry(const QuestBoardEntry& entry)
{
    // The page may have gone while the board was open, so this is checked again.
    if (isShown())
        showQuestOfferDialog(entry.quest, entry.accepted);
}

void NpcQuestScene::showQuestOfferDialog(const QuestDefinitionModel& quest, bool accepted)
{
    // The quest is copied because the caller's reference, such as one obtained through the tap's
    // local `talk`, need not last until the timer fires.
    deferWhileShown([this, quest, accepted] {
        const QuestOfferDialogState state{quest, accepted};
        QuestOfferDialogActions actions;
        actions.resolve = guardedCall(this, &NpcQuestScene::resolveQuest);
        actions.accept = guardedCall(this, &NpcQuestScene::acceptQuestOffer);
        actions.decline = guardedCall(this, &NpcQuestScene::declineQuestOffer);
        // `state` stays as it was at opening; only what the model reads from the client can differ
        // from one evaluation to the next.
        m_host.showLiveGameDialog<bool>(
            [client = &m_client, state] { return questOfferDialogModel(*client, state); },
            [kit = m_host.kit(), actions](const QuestOfferDialogModel& model) -> QWidget* {
                return QuestOfferDialog(kit, model, actions).build();
            });
    });
}

void NpcQuestScene::resolveQuest(const QuestDefinitionModel& quest)
{
    if (isShown() && m_commands.completeQuest)
        m_commands.completeQuest(quest);
}

void NpcQuestScene::acceptQuestOffer(const QuestDefinitionModel& quest)
{
    if (isShown())
        handleQuestOffer(quest, true);
}

void NpcQuestScene::declineQuestOffer(const QuestDefinitionModel& quest)
{
    if (isShown())
        handleQuestOffer(quest, false);
}

void NpcQuestScene::showQuestDialog()
{
    deferWhileShown([this] {
        if (!m_client.character())
            return;
        // Requested before the dialog is shown; the dialog starts from the state the client holds
        // and takes later models through update.
        if (m_commands.syncQuests)
            m_commands.syncQuests();
        m_host.showLiveGameDialog<bool>(
            [client = &m_client] { return questStatusDialogModel(*client); },
            [kit = m_host.kit()](const QuestStatusDialogModel& model) -> QWidget* {
                return (new QuestStatusDialog(kit, model))->build();
            },
            &QuestStatusDialog::update);
    });
}

void NpcQuestScene::handleQuestOffer(const QuestDefinitionModel& quest, bool accepted)
{
    const std::optional<SubLocationModel> sub = m_client.subLocation();
    // The whole answer is written to memory before the command is sent, so a sync set off by the
    // command already finds it.
    m_memory.handledQuestOfferIds.insert(quest.id);
    m_memory.lastQuestResponseSubLocationId = sub ? std::optional<QString>(sub->id) : std::nullopt;
    m_memory.lastQuestResponseQuestId = quest.id;
    // No line is kept for an offer, so the window stays blank after the answer until pushed lines
    // or a change of place bring something to show.
    m_memory.lastQuestResponseLine.reset();
    // Only an accept in a guide room arms the return to the board. A decline, or an accept
    // elsewhere, also cancels a return that was still pending from an earlier quest.
    if (accepted && sub && isTownGuideRoom(sub->id))
        m_memory.pendingQuestBoardQuestId = quest.id;
    else
        m_memory.pendingQuestBoardQuestId.reset();
    m_host.scheduleRebuild();
    if (accepted) {
        if (m_commands.acceptQuest)
            m_commands.acceptQuest(quest);
    } else if (m_commands.declineQuest) {
        m_commands.declineQuest(quest);
    }
}

void NpcQuestScene::maybeReturnToQuestBoardAfterAccept()
{
    if (!isShown() || !m_memory.pendingQuestBoardQuestId)
        return;
    const std::optional<SubLocationModel>& sub = m_client.subLocation();
    if (!sub || !sub->npc)
        return;
    if (!isTownGuideRoom(sub->id)) {
        m_memory.pendingQuestBoardQuestId.reset();
        return;
    }
    // The lines for this room come first. The tap that clears them calls this method again.
    if (!m_client.questObjectiveDialogue().isEmpty() && m_client.questObjectiveDialogueSubLocationId() == sub->id)
        return;
    const std::optional<QuestStateModel>& state = m_client.questState();
    const std::optional<QuestProgressModel> progress =
        state ? state->progressFor(*m_memory.pendingQuestBoardQuestId) : std::nullopt;
    // Without an accepted status the pending id is kept, so a later call can still reopen the
    // board. It is cleared before the board opens, so that one accept brings it back once.
    if (progress && progress->status == u"accepted"_s) {
        m_memory.pendingQuestBoardQuestId.reset();
        showQuestBoardDialog(*sub->npc, sub->id);
    }
}

} // namespace ov
