/*
 * Asks the server for the lowest accepted client version and turns the answer into a checked
 * result. check() loads the own version, sends one request and passes the response to
 * readClientVersionAnswer(), which validates each value it takes over. Version texts are compared
 * as three numbers by way of parseVersion(). Apart from a failure to load the own version, errors
 * pass through asCheckFailure(), so the caller sees one exception type with a message for the
 * player.
 */
#include "core/config/client_version_checker.h"

#include "core/errors/user_facing_error.h"
#include "core/json/json.h"
#include "core/net/body_text.h"
#include "core/text/whole_number_text.h"

#include <QHash>

#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kVersionFormatMessage = u"アプリバージョンはmajor.minor.patch形式で指定してください"_s;
const QString kAnswerFormatMessage = u"バージョン情報の形式が不正です"_s;
const QString kUpdateUrlMessage = u"アップデートURLの形式が不正です"_s;

constexpr std::chrono::milliseconds kCheckDeadline{5'000};

using VersionParts = std::array<std::int64_t, 3>;

// " 1.4.2+77 " is trimmed, cut at the plus and split into {1, 4, 2}. "1.4" has two parts and
// throws.
VersionParts parseVersion(const QString& version)
{
    QStringView text = QStringView(version).trimmed();
    const qsizetype plus = text.indexOf(u'+');
    if (plus >= 0)
        text = text.first(plus);
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() != 3)
        throw ClientVersionCheckException(kVersionFormatMessage);
    VersionParts numbers{};
    for (qsizetype i = 0; i < 3; ++i) {
        // Splitting keeps empty parts, so "1..2" does have three; the empty middle one is refused
        // here.
        const std::optional<std::int64_t> number = parts[i].isEmpty() ? std::nullopt : readGeneralInteger(parts[i]);
        if (!number || *number < 0)
            throw ClientVersionCheckException(kVersionFormatMessage);
        numbers[static_cast<std::size_t>(i)] = *number;
    }
    return numbers;
}

// Platform name to update page, as the answer lists them: both sides trimmed,
// pairs with an empty side dropped, a repeated name replacing the earlier one.
QHash<QString, QString> decodeUpdateUrls(const Json* value)
{
    QHash<QString, QString> urls;
    // No list at all is allowed and means no update page; a value that is not an object is an
    // error.
    if (value == nullptr)
        return urls;
    if (!value->is_object())
        throw ClientVersionCheckException(kUpdateUrlMessage);
    for (const auto& [key, url] : value->items()) {
        if (!url.is_string())
            throw ClientVersionCheckException(kUpdateUrlMessage);
        const QString name = QString::fromStdString(key).trimmed();
        const QString text = json::toText(url, "update_urls").trimmed();
        if (!name.isEmpty() && !text.isEmpty())
            urls.insert(name, text);
    }
    return urls;
}

// A URL the answer names for a web page or a download: any URI with scheme
// https or http. Whether http is good enough is the caller's decision.
std::optional<QUrl> parseWebUrl(const QString& text)
{
    const QUrl url(text, QUrl::TolerantMode);
    // Text without a scheme is refused here too, because its scheme is empty.
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http"))
        return std::nullopt;
    return url;
}

} // namespace

ClientVersionCheckResult readClientVersionAnswer(const HttpResponse& response, const QString& currentVersion)
{
    // The status is judged before the body, so an error page is reported by its number and not as
    // a format error.
    if (!response.isSuccess())
        throw ClientVersionCheckException(u"バージョン情報を取得できませんでした（"_s + QString::number(response.status)
                                          + u"）"_s);
    const Json answer = json::parse(QByteArrayView(decodeBodyText(response).toUtf8()));
    if (!answer.is_object())
        throw ClientVersionCheckException(kAnswerFormatMessage);

    ClientVersionCheckResult result;
    result.currentVersion = currentVersion;
    result.minimumVersion = json::readText(answer, "minimum_version").trimmed();
    if (result.minimumVersion.isEmpty())
        throw ClientVersionCheckException(u"最低バージョンが設定されていません"_s);

    const QHash<QString, QString> updateUrls = decodeUpdateUrls(json::find(answer, "update_urls"));
    // Pairs with an empty address were dropped while decoding, so "windows": "" also falls back to
    // "default". With neither entry the text is empty and updateUri stays unset.
    const QString updateUrl = updateUrls.value(u"windows"_s, updateUrls.value(u"default"_s));
    if (!updateUrl.isEmpty()) {
        result.updateUri = parseWebUrl(updateUrl);
        if (!result.updateUri)
            throw ClientVersionCheckException(kUpdateUrlMessage);
    }

    const QString manifestUrl = json::readText(answer, "asset_manifest_url").trimmed();
    // An empty address leaves the result without a manifest, but one that cannot be used fails the
    // whole check.
    if (!manifestUrl.isEmpty()) {
        result.assetManifestUri = parseWebUrl(manifestUrl);
        if (!result.assetManifestUri)
            throw ClientVersionCheckException(u"アセットmanifestの設定が不正です"_s);
    }

    // Both versions must be readable, whatever the caller later decides.
    compareClientVersions(result.currentVersion, result.minimumVersion);
    return result;
}

namespace {

// Every failure of a check reaches the caller as a ClientVersionCheckException.
std::exception_ptr asCheckFailure(std::exception_ptr error)
{
    // Rethrowing is the way to learn the type behind an exception_ptr. The specific handlers stand
    // before the general one, so a message already meant for the player is not wrapped in a second
    // one.
    try {
        std::rethrow_exception(error);
    } catch (const ClientVersionCheckException&) {
        return error;
    } catch (const JsonFormatError&) {
        // The decoder's own text is replaced by the general format message.
        return std::make_exception_ptr(ClientVersionCheckException(kAnswerFormatMessage));
    } catch (const std::exception& other) {
        return std::make_exception_ptr(
            ClientVersionCheckException(u"バージョン情報を確認できませんでした: "_s + QString::fromUtf8(other.what())));
    } catch (...) {
        return std::make_exception_ptr(
            ClientVersionCheckException(u"バージョン情報を確認できませんでした: unknown error"_s));
    }
}

} // namespace

int compareClientVersions(const QString& a, const QString& b)
{
    const VersionParts left = parseVersion(a);
    const VersionParts right = parseVersion(b);
    // The first differing number decides, from major to patch: "1.10.0" against "1.9.5" gives 1,
    // because 10 is above 9 as a number though not as text.
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}

bool ClientVersionCheckResult::isUpdateRequired() const
{
    // Throws when either version is unreadable. Results from readClientVersionAnswer() have
    // already passed this comparison; one filled in by hand may not have.
    return compareClientVersions(currentVersion, minimumVersion) < 0;
}

ClientVersionChecker::ClientVersionChecker(HttpClientFactory httpClients, QUrl apiBase, VersionLoader loadVersion,
                                           QObject* parent)
    : QObject(parent), m_httpClients(std::move(httpClients)), m_apiBase(std::move(apiBase)),
      m_loadVersion(std::move(loadVersion))
{
}

QString ClientVersionChecker::loadPackageVersion()
{
    const QString version = AppConfig::packagedClientVersion();
    const qsizetype plus = version.indexOf(u'+');
    return plus < 0 ? version : version.left(plus);
}

Pending<ClientVersionCheckResult> ClientVersionChecker::check()
{
    QString currentVersion;
    try {
        // Only trimmed here; the format is judged later, when the answer is read.
        currentVersion = m_loadVersion().trimmed();
    } catch (...) {
        return Pending<ClientVersionCheckResult>::failed(std::current_exception());
    }

    std::shared_ptr<HttpClient> client;
    try {
        client = m_httpClients();
    } catch (...) {
        // Unlike the version loader's failure above, this one is converted to the check's
        // exception type.
        return Pending<ClientVersionCheckResult>::failed(asCheckFailure(std::current_exception()));
    }
    HttpRequest request;
    request.url = AppConfig::clientVersionUri(m_apiBase);
    request.setHeader("X-Client-Version", currentVersion.toUtf8());
    request.deadline = kCheckDeadline;

    Promise<ClientVersionCheckResult> promise;
    // The callback holds the client, whose local reference ends when check() returns, long enough
    // to close it.
    client->send(std::move(request)).then(this, [client, promise, currentVersion](Result<HttpResponse> answer) {
        // Getting the response and reading it both happen inside capture(), so a failed request
        // and a bad answer take the same way out, through asCheckFailure().
        Result<ClientVersionCheckResult> result = Result<ClientVersionCheckResult>::capture(
            [&] { return readClientVersionAnswer(std::move(answer).get(), currentVersion); });
        // Closed before the promise settles, so code reacting to the result finds this check's
        // client already finished with.
        client->close();
        promise.settle(result.hasValue() ? std::move(result) : Result<ClientVersionCheckResult>::failure(
                                                                   asCheckFailure(result.error())));
    });
    return promise.pending();
}

} // namespace ov
