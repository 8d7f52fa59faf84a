#pragma once

#include "core/net/http_client.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace ov {

// A Content-Type value: type and subtype in lower case, parameters in the
// order sent with lower-case names and unquoted values.
struct MediaType {
    QByteArray type;
    QByteArray subtype;
    QList<std::pair<QByteArray, QByteArray>> parameters;

    // The last value given for `name` (compared without case).
    std::optional<QByteArray> parameter(QByteArrayView name) const;

    // Throws JsonFormatError unless `text` is "type/subtype" followed by
    // optional "; name=value" parameters (value a token or a quoted string).
    static MediaType parse(QByteArrayView text);
};

// An answer's bytes as text, chosen by its Content-Type: UTF-8 for
// "application/json" without a charset; the named character set when the
// charset is UTF-8, ISO-8859-1 or US-ASCII under any of their registered
// names; ISO-8859-1 in every other case, a missing Content-Type included.
// Throws JsonFormatError for an unparsable Content-Type or for bytes that are
// not valid in the chosen character set.
QString decodeBodyText(QByteArrayView body, const std::optional<QByteArray>& contentType);
QString decodeBodyText(const HttpResponse& response);

} // namespace ov
