/*
 * Builds ticket records as JSON and drives the home page's ticket dialogs through clicks, against
 * a scripted HTTP server. A test scripts the server's answers first, then opens a list or presses
 * a button, then waits with until() for the widget or request it expects. Widgets are found by
 * object name inside the canvas, and visibility tells a dialog on screen from a closed one
 * awaiting deletion. Waiting does not move the fixture's clock; advance() does, so timed reloads
 * come due when a test asks for them.
 */
#pragma once

#include "../home_page_harness.h"
#include "core/presentation/canvas_popup_list.h"
#include "core/presentation/modal_layer.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/kit_button.h"
#include "features/home/presentation/support/support_screens.h"
#include "features/home/presentation/support/ticket_text_field.h"
#include "features/home/presentation/unread_badge.h"
#include "support/await_result.h"
#include "support/canvas_picture.h"
#include "support/direct_input.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <ctime>

namespace ov::test {

// Ticket records as the server writes them.
inline Json ticketMessageJson(const QString& id, const QString& authorType, const QString& authorName,
                              const QString& text, const QString& createdAt = QStringLiteral("2024-05-01T01:00:00Z"))
{
    Json message = Json::object();
    message["id"] = json::toJsonText(id);
    message["author_type"] = json::toJsonText(authorType);
    message["author_name"] = json::toJsonText(authorName);
    message["text"] = json::toJsonText(text);
    message["created_at"] = json::toJsonText(createdAt);
    return message;
}

inline Json reportJson(const QString& id, const QString& status, const QString& location = QStringLiteral("港町"),
                       const Json& messages = Json::array())
{
    Json report = Json::object();
    report["id"] = json::toJsonText(id);
    report["status"] = json::toJsonText(status);
    report["incident_at"] = "2024-05-01T00:05:00Z";
    report["location"] = json::toJsonText(location);
    report["offender"] = "アクタ";
    report["violation"] = "チャットでの暴言";
    report["method"] = "何度も同じ言葉を送ってきました";
    report["messages"] = messages;
    return report;
}

// The subject ends in the id, so records in one list can be told apart: id c2 gives "ログインできない件
// c2". `updated_at` is the same for all records unless a test passes another.
inline Json inquiryJson(const QString& id, const QString& status, const QString& category = QStringLiteral("bug"),
                        const Json& messages = Json::array(),
                        const QString& updatedAt = QStringLiteral("2024-05-01T02:00:00Z"))
{
    Json inquiry = Json::object();
    inquiry["id"] = json::toJsonText(id);
    inquiry["status"] = json::toJsonText(status);
    inquiry["category"] = json::toJsonText(category);
    inquiry["subject"] = json::toJsonText(QStringLiteral("ログインできない件 ") + id);
    inquiry["body"] = "昨日から何度やってもログインに失敗します。";
    inquiry["messages"] = messages;
    inquiry["created_at"] = "2024-05-01T00:05:00Z";
    inquiry["updated_at"] = json::toJsonText(updatedAt);
    return inquiry;
}

// The envelope shared by lists and single records: key "reports" with an empty array gives
// {"reports":[]}.
inline QByteArray wrapped(const char* key, const Json& value)
{
    Json body = Json::object();
    body[key] = value;
    return json::serialize(body);
}

// The home page over a connected client, its settings dialog open, from
// which the ticket dialogs are reached.
class SupportHarness : public HomePageHarness {
public:
    SupportHarness()
    {
        // Set before the page is built, so that times turned to local time do not depend on the
        // machine: 01:00Z is 10:00 in Tokyo. The change holds for the whole process and outlasts
        // the harness.
        qputenv("TZ", "Asia/Tokyo");
        tzset();
        connectClient();
        showPage(client.get());
        frame();
    }

    void answerReports(const Json& reports)
    {
        fixture.http().answer("GET", "/api/v1/reports", ScriptedAnswer::json(200, wrapped("reports", reports)));
    }
    void answerReport(const Json& report)
    {
        // The record's own id picks the path, so `id` must be there and be a string: r1 is
        // answered at /api/v1/reports/r1.
        const QByteArray path = "/api/v1/reports/" + QByteArray::fromStdString(report["id"].get<std::string>());
        fixture.http().answer("GET", path, ScriptedAnswer::json(200, wrapped("report", report)));
    }
    void answerInquiries(const Json& inquiries)
    {
        fixture.http().answer("GET", "/api/v1/contact-inquiries",
                              ScriptedAnswer::json(200, wrapped("inquiries", inquiries)));
    }
    void answerInquiry(const Json& inquiry)
    {
        const QByteArray path =
            "/api/v1/contact-inquiries/" + QByteArray::fromStdString(inquiry["id"].get<std::string>());
        fixture.http().answer("GET", path, ScriptedAnswer::json(200, wrapped("inquiry", inquiry)));
    }

    bool openSettings() { return pressKit(QStringLiteral("settings-menu-button")); }
    // Opens a ticket list from the settings dialog and waits for it. A list
    // closed a moment ago lingers while it fades, so only a list on top is
    // the one this opened.
    bool openList(const QString& button, const QString& list)
    {
        // A settings dialog still on screen from an earlier list is used again; pressing its menu
        // button is left for when it is not shown.
        if (!shown(QStringLiteral("settings-dialog")) && !openSettings())
            return false;
        return pressKit(button) && until([&] {
            QWidget* top = topDialog();
            return top && top->objectName() == list && top->isVisible();
        });
    }
    bool openReports() { return openList(QStringLiteral("settings-report-button"), QStringLiteral("report-list-dialog")); }
    bool openInquiries()
    {
        return openList(QStringLiteral("settings-contact-inquiries-button"),
                        QStringLiteral("contact-inquiry-list-dialog"));
    }

    // Null when nothing of type T has that name. A closed dialog's widgets can still match until
    // they are deleted, so use shown() to ask what is on screen.
    template <typename T = QWidget>
    T* inCanvas(const QString& key) const
    {
        return canvas()->findChild<T*>(key);
    }
    // A widget of a dialog on screen (a closed one lingers until deleted).
    bool shown(const QString& key) const
    {
        QWidget* widget = inCanvas(key);
        return widget && widget->isVisible();
    }
    QWidget* topDialog() const { return view->modalLayer()->topContent(); }
    int openDialogs() const { return view->modalLayer()->openCount(); }

    // Presses the kit button keyed `key` as a click would; then a frame.
    bool pressKit(const QString& key)
    {
        auto* button = inCanvas<KitButton>(key);
        // A missing, hidden or disabled button gives false without a click, so a test fails at the
        // press and not at a later wait.
        if (!button || !button->isVisible() || !button->isButtonEnabled())
            return false;
        sendClick(button);
        settle();
        return true;
    }
    // Taps a list card's row.
    bool tap(const QString& key)
    {
        QWidget* row = inCanvas(key);
        if (!row || !row->isVisible())
            return false;
        sendClick(row);
        settle();
        return true;
    }
    void type(const QString& key, const QString& text)
    {
        auto* field = inCanvas<TicketTextField>(key);
        // QVERIFY2 returns from this method alone: the failure is recorded, but the calling test
        // runs on to its next line.
        QVERIFY2(field, qPrintable(key));
        field->setText(text);
    }
    QString textOf(const QString& key) const
    {
        auto* field = inCanvas<TicketTextField>(key);
        // The marker keeps a missing field from passing for an empty one. messageOf() uses it too,
        // where nullopt already means a field without a message.
        return field ? field->text() : QStringLiteral("<none>");
    }
    std::optional<QString> messageOf(const QString& key) const
    {
        auto* field = inCanvas<TicketTextField>(key);
        return field ? field->message() : std::optional<QString>(QStringLiteral("<none>"));
    }

    // Runs queued work until `condition` holds, without moving the clock;
    // then a frame.
    bool until(const std::function<bool()>& condition)
    {
        // The 5000 is a limit in real milliseconds, apart from the fixture's clock. Queued work
        // runs before each check, and the frame after it is drawn even when the wait fails.
        const bool met = QTest::qWaitFor([&] {
            GameSessionFixture::drainEvents();
            return condition();
        }, 5000);
        settle();
        return met;
    }
    // Waits until the server has had `count` requests in all.
    bool untilRequests(qsizetype count)
    {
        // The count runs from the server's first request, so callers add to a size taken earlier,
        // as in `before + 2`. More requests than asked for also pass; a test that forbids extra
        // ones must compare the exact count afterwards.
        return until([&] { return fixture.http().requests().size() >= count; });
    }
    // The requests with this method and path since `from`.
    qsizetype requestCount(const QByteArray& method, const QByteArray& path, qsizetype from = 0)
    {
        qsizetype count = 0;
        const QList<RecordedRequest>& requests = fixture.http().requests();
        // Each comparison adds 1 or 0. With `from` set to the list's size before an action, only
        // what that action caused is counted.
        for (qsizetype i = from; i < requests.size(); ++i)
            count += requests.at(i).method == method && requests.at(i).path() == path;
        return count;
    }
    void settle()
    {
        frame();
        // Carries out pending deleteLater() calls, so widgets the frame replaced are gone on
        // return. Hold a QPointer or look a widget up again rather than keep a raw pointer across
        // this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Moves the clock on by `by`, a frame at a time, running what comes due.
    void advance(std::chrono::milliseconds by)
    {
        // Five seconds go by in steps of 100 ms, 50 of them. Answers to requests sent on the way
        // may still be out on return, so follow with until() or untilRequests().
        fixture.advance(by, std::chrono::milliseconds(100));
        settle();
    }
    bool dotLit(const QString& button, const QString& dot) const
    {
        QWidget* widget = inCanvas(button);
        // A missing button also gives false, so a check that the dot is out says little unless the
        // button is known to be there.
        return widget && UnreadBadge::dotOf(widget, dot) != nullptr;
    }
};

} // namespace ov::test
