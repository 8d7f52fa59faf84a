#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace ov {

class HomeFeatureHost;
struct AbilityModel;
struct AppearanceSelection;

// The character's own screens: the スキル dialog with its target choice,
// and the 状態 dialog. One feature of the home page: its fields live here,
// and it reaches the page, the client and the kit through the host.
class CharacterScreens final : public QObject {
public:
    CharacterScreens(HomeFeatureHost& host, QObject* parent);
    ~CharacterScreens() override;

    // The スキル dialog, following the client; nothing without a character.
    void showSkillsDialog();
    // The choice of whom `ability` is cast on; the chosen one gets it.
    void showNonCombatAbilityTargetDialog(const AbilityModel& ability);
    // The 状態 dialog, once the creation catalogue has loaded (or failed).
    // One at a time, also while the catalogue loads.
    void showStatusDetails();

private:
    // What the 状態 dialog asks of the game, while the page is shown.
    void selectTitle(const QString& titleId);
    void allocateStatPoint(const QString& stat);
    void changeAppearance(const AppearanceSelection& look);
    void updateComment(const QString& comment);

    HomeFeatureHost& m_host;
    bool m_statusDetailsLoading = false;
    QPointer<QWidget> m_statusDialog;
};

} // namespace ov
