#pragma once

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace ov {

// One label and value pair of a detail list, kept as text so that a dialog
// can show what it was opened with.
struct DetailRowText {
    QString label;
    QString value;
    friend bool operator==(const DetailRowText&, const DetailRowText&) = default;
};

struct DetailRowOptions {
    double fontSize = 20;
    int labelWidth = 130;
    std::optional<double> lineHeight;
    int verticalPadding = 3;

    // The larger rows of the status dialog's overview.
    static DetailRowOptions large() { return {24, 180, 1.35, 6}; }
};

// The label in a fixed-width box, the value in the rest of the width,
// wrapping; both aligned to the top, padded above and below.
QWidget* buildDetailRow(const QString& label, const QString& value, const DetailRowOptions& options = {});

} // namespace ov
