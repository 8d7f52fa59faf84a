#pragma once

#include "core/presentation/app_theme.h"

#include <QSize>
#include <QString>

class QLabel;
class QScrollArea;
class QWidget;

#include "features/home/presentation/kit/kit_services.h"

#include <functional>

namespace ov {

class DialogHeading;
class FramedDialog;
class PlainTextBlock;

// A theme text style at its own size.
TextStyle sizedTextStyle(TextRole role, double pixelSize);
// Our own fixed wording: plain text that wraps.
QLabel* sizedLabel(const QString& text, TextRole role, double pixelSize);
// Text from the server: never markup, wraps, and the box grows with it.
PlainTextBlock* sizedTextBlock(const QString& text, TextRole role, double pixelSize);

// `content` in a frameless view that scrolls vertically only, keyed `key`.
QScrollArea* verticalScrollView(const QString& key, QWidget* content);
// The same, asking to be `bounds` wide and as tall as its content needs at
// that width, up to `bounds`' height.
QScrollArea* boundedScrollView(const QString& key, QWidget* content, QSize bounds);
// A box that asks for `size` whatever it holds, its child filling it.
QWidget* sizedBox(QSize size, QWidget* child);

// The frame of the character dialogs: not scrolling, 10 above the actions,
// its one action the 閉じる in the corner, keyed `key` + "-close".
FramedDialog* buildClosableFrame(const KitServices& kit, const QString& key, double maxWidth,
                                 DialogHeading* heading, QWidget* content, std::function<void()> onClose);

} // namespace ov
