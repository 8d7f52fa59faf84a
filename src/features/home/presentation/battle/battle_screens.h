#pragma once

#include "features/game/data/battle/battle_model.h"
#include "features/home/presentation/battle/battle_log.h"
#include "features/home/presentation/kit/message_window.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

namespace ov {

namespace test {
class BattleScreensProbe;
}

class BattleActionEffectLayer;
class BattleMonsterLayer;
class HomeFeatureHost;
class MessageWindow;
class OneLineText;
class ScenePane;

// The battle's windows on the scene pane: the status window of the enemy,
// the log in its message window with the way back to the location, the
// close action of a finished battle, and the battle line of the status
// header. One feature of the home page: it reads the client and the battle
// presentation through its host (HomeFeatureHost).
class BattleScreens final : public QObject {
public:
    BattleScreens(HomeFeatureHost& host, QObject* parent);
    ~BattleScreens() override;

    // Puts the battle column into `pane` (or takes it away without a
    // battle). The windows are built again only when what they show changed;
    // the log is put together once per change of the client or of the
    // presentation, never for a tick of the battle clock.
    void refreshBattleColumn(ScenePane& pane);
    // Fills the pane's monster and action effect layers: the monster once,
    // the effect while the presentation has a visual.
    void refreshBattleLayers(ScenePane& pane);
    BattleMonsterLayer* monsterLayer() const;
    BattleActionEffectLayer* actionEffectLayer() const;

    // The window of the current battle's enemy (a battle must exist).
    QWidget* buildBattleStatusWindow() const;
    QWidget* buildBattleCloseAction() const;
    // The log window of the current battle (a battle must exist).
    MessageWindow* buildBattleMessageWindow();
    // One drawn line of the log.
    static QWidget* buildBattleLogMessage(const BattleLogLine& line, const BattleNameColors& knownNames,
                                          const std::optional<BattleModel>& battle, const QString& playerId,
                                          int index);
    // The log as it is shown now.
    const QList<BattleLogLine>& battleLogLines();

    // The battle line of the status header in `slot`, updated in place.
    void refreshBattleContextInfo(QWidget* slot, const BattleModel& battle,
                                  const std::optional<QString>& logicSetName);
    // Only the clock of that line, for the tick of a running battle; nothing
    // before the line is built.
    void refreshBattleClock(QWidget* slot, const BattleModel& battle);
    // Milliseconds the clock shows for `battle` now.
    std::int64_t elapsedBattleDuration(const BattleModel& battle, std::int64_t limitMs) const;

private:
    friend class test::BattleScreensProbe;

    QString battleClockText(const BattleModel& battle) const;

    QString playerId() const;
    QString battleReturnSignature() const;
    QString statusSignature() const;
    MessageWindowOptions messageWindowOptions();

    HomeFeatureHost& m_host;
    // What the log was put together from, to tell a tick from a change.
    std::int64_t m_clientChanges = 0;
    std::int64_t m_logBuiltAtChange = -1;
    QString m_logBuiltFor;
    QList<BattleLogLine> m_logLines;
    int m_logAssemblies = 0;

    void syncActionEffectLayer();

    QPointer<ScenePane> m_pane;
    QPointer<BattleMonsterLayer> m_monsterLayer;
    QPointer<BattleActionEffectLayer> m_effectLayer;
    QPointer<QWidget> m_statusWindow;
    QString m_statusShown;
    QPointer<QWidget> m_closeAction;
    QPointer<MessageWindow> m_messageWindow;
    QString m_messageShown;
};

} // namespace ov
