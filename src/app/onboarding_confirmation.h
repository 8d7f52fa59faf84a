#pragma once

#include "core/platform/clock.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/symbol_painter.h"

#include <QColor>
#include <QList>
#include <QMargins>
#include <QString>

#include <functional>

class QWidget;

namespace ov {

// One paragraph of a confirmation, named `key` when one is given.
struct ConfirmationParagraph {
    QString text;
    QString key;
};

// What a yes-or-no question of the start and character screens shows: a
// symbol and a heading shrunk to one line, a divider, the paragraphs, and
// "キャンセル" beside the confirming button.
struct OnboardingConfirmation {
    QString panelKey;
    Symbol symbol = Symbol::openBook;
    QColor symbolColor;
    QString heading;
    QString headingKey;
    QList<ConfirmationParagraph> paragraphs;
    int paragraphGap = 0;
    QMargins outerPadding;
    QMargins innerPadding;
    QString cancelKey;
    QString confirmText;
    QString confirmKey;
    ButtonStyle confirmStyle;
};

// Asks over `context` in the canvas's modal layer; only the two buttons
// close it, and `answered` gets true for the confirming one alone.
void showOnboardingConfirmation(QWidget* context, Clock& clock, const OnboardingConfirmation& question,
                                std::function<void(bool confirmed)> answered);

// The size and text of both buttons of such a question.
ButtonStyle confirmationButtonStyle(ButtonStyle style);

} // namespace ov
