/*
 * Checks which text a user sees for each kind of error. Errors that carry a message meant for
 * users pass it on, answers that cannot be used share one fixed text, and everything else falls
 * back to the connection message. Each row holds an exception pointer and the exact text expected
 * for it.
 */
#include "core/errors/user_facing_error.h"
#include "core/json/json_errors.h"
#include "core/net/http_client.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets an exception pointer be a column of the table.
Q_DECLARE_METATYPE(std::exception_ptr)

class TestUserFacingError : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void message_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("expected");

        QTest::newRow("api")
            << std::make_exception_ptr(ov::GameApiException(u"ログインIDが違います"_s))
            << u"ログインIDが違います"_s;
        QTest::newRow("version check")
            << std::make_exception_ptr(ov::ClientVersionCheckException(u"確認できません"_s))
            << u"確認できません"_s;
        QTest::newRow("format") << std::make_exception_ptr(ov::JsonFormatError("bad syntax"))
                                << u"サーバー応答の形式が不正です"_s;
        // The inner text "missing id" must not surface: it is of use to a developer only.
        QTest::newRow("type") << std::make_exception_ptr(ov::JsonTypeError("missing id"))
                              << u"サーバー応答の形式が不正です"_s;
        QTest::newRow("answer over the cap") << std::make_exception_ptr(ov::HttpAnswerTooLargeError())
                                             << u"サーバー応答の形式が不正です"_s;
        QTest::newRow("transport") << std::make_exception_ptr(ov::HttpError(ov::HttpError::Kind::Transport, "reset"))
                                   << u"サーバーへ接続できませんでした"_s;
        QTest::newRow("library text stays hidden")
            << std::make_exception_ptr(std::runtime_error("Connection refused"))
            << u"サーバーへ接続できませんでした"_s;
        // An int is not caught by a `std::exception` handler, so the function needs a catch-all to
        // avoid letting it escape.
        QTest::newRow("not a std exception") << std::make_exception_ptr(42)
                                             << u"サーバーへ接続できませんでした"_s;
        // Rethrowing a null pointer is undefined behaviour, so this case has to be settled before
        // any rethrow.
        QTest::newRow("none") << std::exception_ptr() << u"サーバーへ接続できませんでした"_s;
    }

    void message()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, expected);
        QCOMPARE(ov::userFacingMessage(error), expected);
    }
};

QTEST_APPLESS_MAIN(TestUserFacingError)
#include "tst_user_facing_error.moc"
