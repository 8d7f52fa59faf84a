/*
 * Builds the widgets that show a battle (the enemy's status, the log with its return button, the
 * close button, the clock row) and drives the monster and effect layers in the scene pane. A
 * refresh of the column updates the layers first, then compares signature texts with those last
 * shown, so that an unchanged window is kept instead of rebuilt. Status and enemy CP are taken
 * through the battle presentation, not straight from the client, so the windows keep step with the
 * animations. Log lines are cached against a count of client changes plus the presented state. The
 * animation layers also move between refreshes, on the presentation's ticks.
 */
#include "features/home/presentation/battle/battle_screens.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/device_scaled_image.h"
#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/game/data/battle/battle_effect_model.h"
#include "features/game/presentation/image_asset_icon.h"
#include "features/home/presentation/battle/battle_painters.h"
#include "features/home/presentation/battle/battle_presentation.h"
#include "features/home/presentation/battle_effect_badges.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/compact_status_meter.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_surface.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/quest/styled_text_view.h"
#include "features/home/presentation/scene/scene_content.h"
#include "features/home/presentation/scene/scene_overlays.h"
#include "features/home/presentation/status_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr double kStatusTextSize = 18;
constexpr double kEnemyNameSize = 24;
constexpr double kLogTextSize = 20;
constexpr int kLogLineLimit = 2;

const QString kMonsterIcon = u"assets/images/actions/monster.png"_s;
const QString kCloseImage = u"assets/images/actions/dialogClose.png"_s;
const QString kReturnImage = u"assets/images/actions/subLocationMove.png"_s;

// The presented status on its pill: the status colour's text on a faint fill
// of it, edged in it.
class BattleStatusBadge final : public QWidget {
public:
    BattleStatusBadge(const QString& label, const QColor& color) : m_color(color)
    {
        setObjectName(u"battle-status-badge"_s);
        TextStyle style = sizedTextStyle(TextRole::bodySmall, kStatusTextSize);
        style.color = color;
        auto* text = new OneLineText(label, style, false);
        text->setObjectName(u"battle-status-label"_s);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 2, 8, 2);
        layout->addWidget(text);
        // Fixed both ways keeps the badge at its own size, so that the enemy name beside it is
        // what gives way in a narrow window.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_pill.paint(painter, QRectF(rect()), true, [this](QPainter& pill) {
            pill.setRenderHint(QPainter::Antialiasing);
            QColor fill = m_color;
            fill.setAlphaF(0.2f);
            QColor border = m_color;
            border.setAlphaF(0.68f);
            pill.setPen(QPen(border, 1));
            pill.setBrush(fill);
            // The half-pixel inset keeps the 1 px edge inside the widget: at a width of 100 the
            // outline runs from 0.5 to 99.5, and its stroke covers exactly 0 to 100.
            pill.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        });
    }

private:
    QColor m_color;
    DevicePicture m_pill;
};

// The name a log line's view is found by.
QString logEntryName(int index)
{
    return u"battle-log-entry-"_s + QString::number(index);
}

// The text of a log line in its runs.
StyledText logLineText(const BattleLogLine& line, const BattleNameColors& knownNames,
                       const std::optional<BattleModel>& battle, const QString& playerId)
{
    TextStyle style = sizedTextStyle(TextRole::bodyMedium, kLogTextSize);
    // A line with a colour of its own is one run in that colour; names inside it are not picked
    // out.
    if (line.color) {
        style.color = *line.color;
        return StyledText{{{line.text, style}}};
    }
    // A line that belongs to an action takes its name colours from that action; any other line
    // uses the names known for the whole battle.
    const BattleNameColors names =
        line.action ? battleLogNameColors(*line.action, battle, playerId) : knownNames;
    // Empty names are skipped because every string contains the empty string, which would make
    // each line look as if it held a name.
    const bool anyName = std::any_of(names.entries().begin(), names.entries().end(), [&](const auto& entry) {
        return !entry.first.isEmpty() && line.text.contains(entry.first);
    });
    if (!anyName)
        return StyledText{{{line.text, style}}};
    StyledText text;
    for (const BattleLogSpan& span : battleLogTextSpans(line.text, names)) {
        TextStyle spanStyle = style;
        if (span.color)
            spanStyle.color = *span.color;
        // A name is the server's or a player's: isolated from the words
        // around it, which a direction override in it would reorder.
        text.runs.append({span.color ? isolated(span.text) : span.text, spanStyle});
    }
    return text;
}

// Line texts with their colours, as one comparable text.
QString logSignature(const QList<BattleLogLine>& lines)
{
    // Each field ends in 0x1F or, at the end of a line, in 0x1E, so text moving from one field or
    // line to the next still changes the result. The action's key is part of it because the name
    // colours depend on the action even when the text stays the same.
    QString signature;
    for (const BattleLogLine& line : lines) {
        signature += line.text + u'\x1f' + (line.color ? line.color->name(QColor::HexArgb) : QString()) + u'\x1f'
                     + BattlePresentation::battleActionKey(line.action).value_or(QString()) + u'\x1e';
    }
    return signature;
}

} // namespace

BattleScreens::BattleScreens(HomeFeatureHost& host, QObject* parent) : QObject(parent), m_host(host)
{
    // The count stands for the state of the client in the log cache: lines assembled at one count
    // are not reused at another.
    connect(&m_host.client(), &GameClient::changed, this, [this] { ++m_clientChanges; });
    // Only the layer of the animation moves on its ticks.
    BattlePresentation& presentation = m_host.battlePresentation();
    // The listener is registered without an owner, so it holds a guarded pointer and does nothing
    // once the screens are gone.
    presentation.addTickListener(BattleAnimation::monsterShake, [screens = QPointer<BattleScreens>(this)] {
        if (screens && screens->m_monsterLayer)
            screens->m_monsterLayer->follow();
    });
    // Unlike the monster's tick, this one goes through the full sync, so the effect layer can
    // appear or vanish between two refreshes.
    presentation.addTickListener(BattleAnimation::actionEffect, [screens = QPointer<BattleScreens>(this)] {
        if (screens)
            screens->syncActionEffectLayer();
    });
}

// Remembers the pane, because a later tick may have to create the effect layer in it without a
// refresh. The monster layer is created on the first call and from then on only refreshed.
void BattleScreens::refreshBattleLayers(ScenePane& pane)
{
    m_pane = &pane;
    if (!m_monsterLayer) {
        BattleMonsterLayer::Source source;
        // The layer gets functions instead of values, so it reads the current battle, shake offset
        // and box each time it asks. Each function falls back to an empty value when the object
        // behind it has been destroyed.
        source.battle = [self = QPointer<const BattleScreens>(this)]() -> std::optional<BattleModel> {
            return self ? self->m_host.client().battle() : std::nullopt;
        };
        source.shakeOffset = [self = QPointer<const BattleScreens>(this)] {
            return self ? self->m_host.battlePresentation().monsterShakeOffset() : QPointF();
        };
        source.box = [pane = QPointer<ScenePane>(&pane)] { return pane ? pane->monsterBox() : QRect(); };
        source.images = &m_host.kit().images;
        m_monsterLayer = new BattleMonsterLayer(std::move(source), pane.monsterLayer());
        m_monsterLayer->setGeometry(pane.monsterLayer()->rect());
        m_monsterLayer->show();
    }
    m_monsterLayer->refresh();
    syncActionEffectLayer();
}

BattleMonsterLayer* BattleScreens::monsterLayer() const
{
    return m_monsterLayer;
}

BattleActionEffectLayer* BattleScreens::actionEffectLayer() const
{
    return m_effectLayer;
}

// The effect layer exists only while there is both a battle and an action visual. Called from a
// refresh as well as from each tick of the effect, it must cope with a layer that is there already
// and with one that is not.
void BattleScreens::syncActionEffectLayer()
{
    const bool shown = m_host.client().battle() && m_host.battlePresentation().battleActionVisual();
    if (!shown || !m_pane) {
        // Deleting null does nothing, so this also covers the case where no layer was ever made.
        delete m_effectLayer.data();
        return;
    }
    if (!m_effectLayer) {
        m_effectLayer = new BattleActionEffectLayer(
            [self = QPointer<const BattleScreens>(this)] {
                // Without the screens there is no presentation to ask, so the painter gets no
                // visual and a progress of 0.
                if (!self)
                    return BattleActionEffectPainter(nullptr, 0);
                const BattlePresentation& presentation = self->m_host.battlePresentation();
                return BattleActionEffectPainter(presentation.battleActionVisual(),
                                                 presentation.actionEffectProgress());
            },
            m_pane->actionEffectLayer());
        m_effectLayer->setGeometry(m_pane->actionEffectLayer()->rect());
        m_effectLayer->show();
    }
    // Runs for a new layer too, so that it starts from the current progress and does not wait for
    // the next tick.
    m_effectLayer->follow();
}

BattleScreens::~BattleScreens() = default;

QString BattleScreens::playerId() const
{
    const std::optional<CharacterModel>& character = m_host.client().character();
    return character ? character->playerId : QString();
}

// Returns the cached list, which the next assembly overwrites; a caller that needs the lines for
// longer must copy them. The cache holds only while both the client's change count and the
// presented state are the same as at the last assembly.
const QList<BattleLogLine>& BattleScreens::battleLogLines()
{
    const GameClient& client = m_host.client();
    const BattlePresentation& presentation = m_host.battlePresentation();
    if (!client.battle()) {
        m_logLines.clear();
        m_logBuiltAtChange = -1;
        return m_logLines;
    }
    // What the presentation adds to the client: a tick of the clock changes
    // none of it.
    QStringList keys(presentation.pendingDamageActionKeys().begin(), presentation.pendingDamageActionKeys().end());
    // A set has no fixed order of iteration. Unsorted, the same keys could join into different
    // texts and cause a needless assembly.
    keys.sort();
    const QString presented = presentation.presentationStatus() + u'|' + keys.join(u'|') + u'|'
                              + presentation.pendingDamageBattleId().value_or(QString());
    if (m_logBuiltAtChange == m_clientChanges && m_logBuiltFor == presented)
        return m_logLines;
    m_logBuiltAtChange = m_clientChanges;
    m_logBuiltFor = presented;
    // Counts real assemblies; calls answered from the cache return before this.
    ++m_logAssemblies;

    BattleLogSource source;
    // The source borrows the battle and the pending keys by pointer, and its item-name function
    // holds the client by reference, so it is meant for this call alone.
    source.battle = &*client.battle();
    source.presentationStatus = presentation.presentationStatus();
    source.pendingDamageActionKeys = &presentation.pendingDamageActionKeys();
    source.lastBattleAction = client.lastBattleAction();
    source.reward = client.battleReward();
    source.rewardItemName = [&client](const BattleRewardItemModel& item) {
        return battleRewardItemName(item, client.inventoryItems());
    };
    source.rewardColor = AppTheme::standard().colors.primary;
    // The qualifier is needed: inside the class the plain name finds the member function, which
    // hides the free one.
    m_logLines = ov::battleLogLines(source);
    return m_logLines;
}

// Needs a current battle, which it dereferences unchecked; the column refresh tests for one first.
// Whatever is shown here must also be in the status signature, or a change of it would not rebuild
// the window.
QWidget* BattleScreens::buildBattleStatusWindow() const
{
    const GameClient& client = m_host.client();
    const BattleModel& battle = *client.battle();
    const BattlePresentation& presentation = m_host.battlePresentation();
    // While a hit's CP is held back, the held value goes in here, and the number, the bar's
    // fraction and its colour all follow from this one value.
    const std::int64_t cp = shownEnemyCp(battle, presentation.heldEnemyCp(battle));
    const QString status = presentation.battlePresentationStatus(battle);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* icon = new ImageAssetIcon(kMonsterIcon, 24, m_host.kit().images);
    icon->setObjectName(u"battle-enemy-icon"_s);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    auto* name = new OneLineText(battle.enemyName, sizedTextStyle(TextRole::titleMedium, kEnemyNameSize), true);
    name->setObjectName(u"battle-enemy-name"_s);
    // With its own width ignored and a stretch of 1, the name takes what the icon and the badge
    // leave over, so a long name cannot push the badge out.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(name, 1);
    row->addWidget(new BattleStatusBadge(battleStatusLabel(status),
                                         battleStatusColor(status, AppTheme::standard().colors.primary)),
                   0, Qt::AlignVCenter);
    column->addLayout(row);
    column->addSpacing(6);

    auto* meter = new CompactStatusMeter(u"敵継戦能力 (CP)"_s,
                                         QString::number(cp) + u'/' + QString::number(battle.enemyMaxCp),
                                         battleEnemyCpFraction(cp, battle.enemyMaxCp), cpGaugeColorForValue(cp),
                                         sizedTextStyle(TextRole::bodySmall, kStatusTextSize),
                                         u"battle-enemy-cp-meter"_s);
    column->addWidget(meter);
    const QList<BattleEffectModel> effects = battleEnemyEffects(battle);
    if (!effects.isEmpty()) {
        column->addSpacing(4);
        column->addWidget(new BattleEffectBadges(effects, u"battle-enemy-effects"_s));
    }
    auto* window = new FramedSurface(m_host.kit(), content, QMargins(18, 12, 18, 12), 0.72,
                                     u"battle-status-window"_s);
    window->setFont(sizedTextStyle(TextRole::bodySmall, kStatusTextSize).font());
    return window;
}

QWidget* BattleScreens::buildBattleCloseAction() const
{
    auto* box = new QWidget;
    box->setObjectName(u"battle-close-action"_s);
    // The 38 px button and the 4 px bottom margin add up to 42.
    box->setFixedHeight(42);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addStretch(1);
    RichImageButton::Options options;
    options.height = 38;
    options.iconSize = 36;
    options.emphasized = true;
    // A press may arrive when the screens are gone or the host is no longer mounted; the client is
    // left alone then.
    auto* button = new RichImageButton(
        m_host.kit(), kCloseImage, options, u"閉じる"_s,
        [self = QPointer<const BattleScreens>(this)] {
            if (self && self->m_host.isMounted())
                self->m_host.client().dismissBattleResult();
        },
        u"battle-close-button"_s);
    layout->addWidget(button, 0, Qt::AlignBottom);
    return box;
}

MessageWindowOptions BattleScreens::messageWindowOptions()
{
    const GameClient& client = m_host.client();
    const QList<BattleLogLine>& lines = battleLogLines();
    MessageWindowOptions options;
    options.key = u"battle-message-window"_s;
    options.listKey = u"battle-message-scroll"_s;
    for (const BattleLogLine& line : lines)
        options.lines.append(line.text);
    const QString player = playerId();
    const BattleNameColors known = battleKnownNameColors(client.battle(), player);
    const std::optional<BattleModel>& battle = client.battle();
    // The captures are copies, although the names refer to the cache and to the client. The window
    // can therefore build lines later, after either has changed, and still match the texts given
    // in these options.
    options.lineBuilder = [lines, known, battle, player](const QString&, int index) -> QWidget* {
        if (index < 0 || index >= lines.size())
            return nullptr;
        return buildBattleLogMessage(lines[index], known, battle, player, index);
    };
    // A line shown already keeps its view while its text and colours hold.
    options.keepsLine = [lines, known, battle, player](QWidget* built, const QString&, int index) {
        auto* view = qobject_cast<StyledTextView*>(built);
        if (!view || index < 0 || index >= lines.size()
            || !(view->styledText() == logLineText(lines[index], known, battle, player)))
            return false;
        // A kept view may have moved, say from index 2 to 3, so its name is set again to match its
        // new place.
        view->setObjectName(logEntryName(index));
        return true;
    };
    // The way back is offered by the presented status, not the server's: as long as the last
    // moments of a battle are still shown as active, there is no button. Without a sub-location
    // there is nothing to leave.
    const bool presentedActive = m_host.battlePresentation().presentationStatus() == u"active"_s;
    if (!presentedActive && client.subLocation()) {
        RichImageButton::Options look;
        look.emphasized = true;
        // The button is given an empty handler here because its action is bound through the press
        // guard just below.
        auto* button =
            new RichImageButton(m_host.kit(), kReturnImage, look, u"親Locationへ戻る"_s, {}, u"battle-return-button"_s);
        m_host.pressGuard().bind(button, [self = QPointer<const BattleScreens>(this)] {
            if (self && self->m_host.isMounted())
                self->m_host.client().leaveSubLocation();
        });
        options.actions.append(button);
    }
    return options;
}

QWidget* BattleScreens::buildBattleLogMessage(const BattleLogLine& line, const BattleNameColors& knownNames,
                                              const std::optional<BattleModel>& battle, const QString& playerId,
                                              int index)
{
    auto* view = new StyledTextView(logLineText(line, knownNames, battle, playerId), kLogLineLimit);
    view->setObjectName(logEntryName(index));
    return view;
}

MessageWindow* BattleScreens::buildBattleMessageWindow()
{
    return new MessageWindow(m_host.kit(), messageWindowOptions());
}

// Holds what the status window shows, built from the same calls, so equal signatures mean the
// window can stay. Like that window, it needs a current battle. The battle's id makes a second
// fight against the same enemy with the same CP count as new.
QString BattleScreens::statusSignature() const
{
    const GameClient& client = m_host.client();
    const BattleModel& battle = *client.battle();
    const BattlePresentation& presentation = m_host.battlePresentation();
    QStringList parts{battle.battleId, battle.enemyName, presentation.battlePresentationStatus(battle),
                      QString::number(shownEnemyCp(battle, presentation.heldEnemyCp(battle))),
                      QString::number(battle.enemyMaxCp)};
    for (const BattleEffectModel& effect : battleEnemyEffects(battle))
        parts.append(battleEffectLabel(effect) + u'/' + battleEffectBadgeColor(effect).name());
    return parts.join(u'\x1f');
}

// Repeats the condition under which the message window's options add the return button; the two
// must change together, or the button would appear or vanish late.
QString BattleScreens::battleReturnSignature() const
{
    const bool presentedActive = m_host.battlePresentation().presentationStatus() == u"active"_s;
    return !presentedActive && m_host.client().subLocation() ? u"return"_s : QString();
}

// Brings the whole column in line with the client and can be called at any time, with or without a
// battle. The close button is made once and the message window is updated in place, while the
// status window is replaced whenever its signature differs.
void BattleScreens::refreshBattleColumn(ScenePane& pane)
{
    refreshBattleLayers(pane);
    if (!m_host.client().battle()) {
        if (m_statusWindow || m_messageWindow || m_closeAction)
            pane.setBattleColumn(nullptr, nullptr, nullptr);
        // Forgetting both signatures makes the next battle start with nothing taken as already
        // shown.
        m_statusShown.clear();
        m_messageShown.clear();
        // Called for its effect only: without a battle it empties the cached lines.
        battleLogLines();
        return;
    }
    QWidget* status = m_statusWindow;
    if (const QString signature = statusSignature(); !status || signature != m_statusShown) {
        status = buildBattleStatusWindow();
        m_statusShown = signature;
    }
    if (!m_closeAction)
        m_closeAction = buildBattleCloseAction();
    // The participant count is added because the known name colours are worked out from the battle
    // and are not part of the log's signature.
    const QString messageSignature = logSignature(battleLogLines()) + battleReturnSignature()
                                     + QString::number(m_host.client().battle()->participants.size());
    if (!m_messageWindow) {
        m_messageWindow = buildBattleMessageWindow();
        m_messageShown = messageSignature;
    } else if (messageSignature != m_messageShown) {
        // New options on the same window let the lines that still match keep their views.
        m_messageWindow->setOptions(messageWindowOptions());
        m_messageShown = messageSignature;
    }
    pane.setBattleColumn(m_closeAction, status, m_messageWindow);
    // Stored only after the pane has been given the new column; until then the member still refers
    // to the window shown before.
    m_statusWindow = status;
}

std::int64_t BattleScreens::elapsedBattleDuration(const BattleModel& battle, std::int64_t limitMs) const
{
    const BattlePresentation& presentation = m_host.battlePresentation();
    // The battle runs for the clock as long as it is presented as active and its scene is up. As
    // the scene also counts while a hit or damage line is pending, the clock does not stop ahead
    // of the last animation.
    const bool running = presentation.presentationStatus() == u"active"_s && presentation.isBattleScene();
    return ov::elapsedBattleDuration(battle, limitMs, m_host.kit().clock.now(), running);
}

QString BattleScreens::battleClockText(const BattleModel& battle) const
{
    const std::int64_t limit = battleTimeLimitMs(battle);
    return u"戦闘時間 "_s + formatBattleDuration(elapsedBattleDuration(battle, limit)) + u" / "_s
           + formatBattleDuration(limit);
}

// The light path for a tick of the clock: it touches the one label and does nothing until the
// context row has been built in the slot.
void BattleScreens::refreshBattleClock(QWidget* slot, const BattleModel& battle)
{
    auto* duration = slot ? slot->findChild<OneLineText*>(u"battle-duration"_s, Qt::FindDirectChildrenOnly) : nullptr;
    if (!duration)
        return;
    const QString text = battleClockText(battle);
    // Two calls within the same shown second give the same text, and then nothing is repainted.
    if (text == duration->text())
        return;
    duration->setText(text);
    // The clock ticks on its own, not with a change of the client: a colour
    // flash over it must hear of it.
    updateUnderFlash(*duration, duration->rect());
}

// Builds the row of set name, clock and participant count on the first call for a slot, and on
// later calls only sets the three texts.
void BattleScreens::refreshBattleContextInfo(QWidget* slot, const BattleModel& battle,
                                             const std::optional<QString>& logicSetName)
{
    if (!slot)
        return;
    const std::optional<CharacterModel>& character = m_host.client().character();
    // The given set name comes first, then the character's own battle logic, then the "not set"
    // label when there is no character. A name that is given but empty counts as not given.
    QString setName = logicSetName.value_or(QString());
    if (setName.isEmpty())
        setName = character ? character->battleLogic.name : u"未設定"_s;
    const QString clock = battleClockText(battle);
    const QString participants = u"参加者 "_s + QString::number(battle.participants.size()) + u'人';

    auto* duration = slot->findChild<OneLineText*>(u"battle-duration"_s, Qt::FindDirectChildrenOnly);
    // The clock label stands for the whole row: the three labels are made together, so if it is
    // there the other two are as well, and the lookups at the end rely on that. It also keeps a
    // second layout from being put on the slot.
    if (!duration) {
        const TextStyle style = sizedTextStyle(TextRole::bodySmall, kStatusTextSize);
        auto* layout = new QHBoxLayout(slot);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* logic = new OneLineText(QString(), style, true, slot);
        logic->setObjectName(u"battle-logic-set"_s);
        logic->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(logic, 1);
        layout->addSpacing(12);
        // The clock and the count keep their width; the set's name gives way.
        duration = new OneLineText(QString(), style, true, slot);
        duration->setObjectName(u"battle-duration"_s);
        duration->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        duration->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        layout->addWidget(duration);
        layout->addSpacing(12);
        auto* count = new OneLineText(QString(), style, true, slot);
        count->setObjectName(u"battle-participant-count"_s);
        count->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        layout->addWidget(count);
    }
    // Only what changed repaints: a tick of the clock touches one text.
    slot->findChild<OneLineText*>(u"battle-logic-set"_s)->setText(u"使用ロジックセット: "_s + isolated(setName));
    duration->setText(clock);
    slot->findChild<OneLineText*>(u"battle-participant-count"_s)->setText(participants);
}

} // namespace ov
