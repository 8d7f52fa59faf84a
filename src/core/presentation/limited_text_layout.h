#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>

namespace ov {

// Plain text wrapped at `width` in `font`, at word boundaries where it can
// and anywhere where it must, its typed line breaks kept; the lines are
// stacked from the top. With a line limit the layout stops once `lineLimit`
// + 1 lines are made: one line past the limit tells that the text runs on,
// and a text a player or the server wrote may be long enough to take
// seconds to lay out whole.
std::unique_ptr<QTextLayout> wrappedTextLayout(QString text, const QFont& font, double width,
                                               std::optional<int> lineLimit);

// Every line wrappedTextLayout made so far in this process: lets a test see
// how much of a text was laid out without timing it.
quint64 wrappedLinesMade();

} // namespace ov
