#pragma once

#include "../home_page_harness.h"
#include "core/presentation/modal_layer.h"
#include "features/home/presentation/kit/action_image_button.h"
#include "support/direct_input.h"

namespace ov::test {

// Ability records as the server writes them.
inline Json abilityJson(const QString& id, const QString& effectType, double forcePower, std::int64_t cpCost,
                        const QString& skillType = QStringLiteral("active"))
{
    Json ability = Json::object();
    ability["id"] = json::toJsonText(id);
    ability["name"] = json::toJsonText(QStringLiteral("ヒール ") + id);
    ability["kind"] = "magic";
    ability["skill_type"] = json::toJsonText(skillType);
    ability["magic_school"] = "recovery";
    ability["effect_type"] = json::toJsonText(effectType);
    ability["force_power"] = forcePower;
    ability["cp_cost"] = cpCost;
    return ability;
}

inline Json healJson(std::int64_t cpCost = 5)
{
    return abilityJson(QStringLiteral("heal"), QStringLiteral("cp_recovery"), 1.5, cpCost);
}

inline Json cureJson()
{
    return abilityJson(QStringLiteral("cure"), QStringLiteral("cure_poison"), 0, 3);
}

inline Json characterWith(std::int64_t cp, const Json& abilities)
{
    Json character = GameSessionFixture::characterJson(QStringLiteral("char-1"), QStringLiteral("player-1"),
                                                       QStringLiteral("loc-1"), cp);
    character["learned_abilities"] = abilities;
    return character;
}

inline MemberModel member(const QString& playerId, const QString& name, std::int64_t cp)
{
    MemberModel entry;
    entry.playerId = playerId;
    entry.displayName = name;
    entry.currentCp = cp;
    entry.maxCp = 100;
    return entry;
}

// The home page over a connected client, with what the skill screens need.
class SkillsHarness : public HomePageHarness {
public:
    SkillsHarness() { connectClient(); }

    void useCharacter(const Json& character)
    {
        GameClientProbe::character(*client) = CharacterModel::fromJson(character);
    }
    void useMembers(const QList<MemberModel>& members) { GameClientProbe::locationMembers(*client) = members; }

    void show()
    {
        showPage(client.get());
        frame();
    }

    // Opens the スキル dialog from the action bar.
    bool openSkills() { return press(page, QStringLiteral("skills-menu-button")); }

    QWidget* topDialog() const { return view->modalLayer()->topContent(); }
    int openDialogs() const { return view->modalLayer()->openCount(); }

    template <typename T = QWidget>
    T* inDialog(const QString& key) const
    {
        QWidget* dialog = topDialog();
        return dialog ? dialog->findChild<T*>(key) : nullptr;
    }

    // Clicks the visible, enabled widget `key` under `root`; then a frame.
    bool press(QWidget* root, const QString& key)
    {
        auto* target = root ? root->findChild<QWidget*>(key) : nullptr;
        if (!target || !target->isVisible() || !target->isEnabled())
            return false;
        sendClick(target);
        GameSessionFixture::drainEvents();
        settle();
        return true;
    }
    bool pressInDialog(const QString& key) { return press(topDialog(), key); }

    // A click on the middle of `widget` as the window system delivers it:
    // to the window's view of the canvas, through the graphics scene and the
    // canvas proxy; then a frame. False when it is not there to be clicked.
    bool clickThroughView(QWidget* widget)
    {
        if (!widget || !widget->isVisible())
            return false;
        const QPoint at =
            view->mapFromCanvas(QPointF(widget->mapTo(canvas(), widget->rect().center()))).toPoint();
        sendMouse(view->viewport(), QEvent::MouseButtonPress, at);
        sendMouse(view->viewport(), QEvent::MouseButtonRelease, at);
        GameSessionFixture::drainEvents();
        settle();
        return true;
    }

    // One notification of the client, then the frame that rebuilds.
    void changed()
    {
        nudge();
        settle();
    }

    // A frame, and the widgets it replaced gone.
    void settle()
    {
        frame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace ov::test
