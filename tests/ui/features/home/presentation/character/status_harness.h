#pragma once

#include "features/home/presentation/character/status_dialog.h"
#include "skills_harness.h"
#include "support/https_test_server.h"

namespace ov::test {

// The home page over a connected client, for the 状態 dialog.
class StatusHarness : public SkillsHarness {
public:
    // The server's creation catalogue, `delay` late (virtual time).
    void answerOptions(const QByteArray& body, std::chrono::milliseconds delay = {})
    {
        ScriptedAnswer answer = ScriptedAnswer::json(200, body);
        answer.delay = delay;
        fixture.http().answer("GET", "/api/v1/character-options", answer);
    }

    bool openStatus()
    {
        if (!press(page, QStringLiteral("status-menu-button")))
            return false;
        // The options answer comes over the network.
        for (int i = 0; i < 50 && !statusDialog(); ++i) {
            QTest::qWait(5);
            settle();
        }
        return statusDialog() != nullptr;
    }

    StatusDialog* statusDialog() const
    {
        QWidget* dialog = topDialog();
        return dialog ? dialog->findChild<StatusDialog*>() : nullptr;
    }

    // Switches tabs through the tab bar.
    bool showTab(const QString& key) { return pressInDialog(key); }

    // The character the server sends, changed by `edit`.
    void deliverCharacter(const std::function<void(Json&)>& edit)
    {
        Json character = GameSessionFixture::characterJson();
        edit(character);
        if (!fixture.deliverEvent(*client, QStringLiteral("character.updated"), character))
            qFatal("the character update did not arrive");
        settle();
    }
};

} // namespace ov::test
