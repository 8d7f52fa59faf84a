/*
 * Takes a chat message to a painted row in three steps: a model of what to show, a layout with the
 * box of each part at a given width, and a widget that places its children in those boxes. The
 * layout is shared, unchanged, by the row and its bubble. Text above a size limit is measured into
 * line spans instead of being shaped whole. A long message can also open with its beginning, while
 * its full text is laid out on a pool thread and then taken into the model.
 */
#include "features/home/presentation/chat/chat_line.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/painted_text.h"
#include "core/text/unicode_text.h"
#include "features/game/data/character/character_model.h"
#include "features/game/presentation/character_icon_colors.h"
#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/game_image_source.h"
#include "features/home/presentation/chat/chat_stamp_artwork.h"
#include "features/home/presentation/chat/chat_text_format.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/kit_button.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/status_styles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

using namespace chat_line;

constexpr double kTimeSize = 16;
constexpr double kTitleSize = 18;
constexpr double kNameSize = 22;
constexpr double kBubbleTextSize = 20;
constexpr double kBubblePadX = 10;
constexpr double kBubblePadY = 6;
constexpr double kGap = 4;
const QString kAdminId = u"admin"_s;
const QString kFaceIconCategory = u"character_icons"_s;

QFont timeFont()
{
    return sizedTextStyle(TextRole::bodySmall, kTimeSize).font();
}

TextStyle titleStyle()
{
    // The layout measures with this style and the name label paints with it, so a change of size
    // reaches both.
    TextStyle style = characterTitleTextStyle();
    style.pixelSize = kTitleSize;
    return style;
}

TextStyle nameStyle()
{
    return sizedTextStyle(TextRole::bodySmall, kNameSize);
}

QFont bubbleFont()
{
    // Measuring, layout and painting all take the font from here. With a different one in any of
    // them, the line spans would no longer fit the drawn text.
    QFont font(chatFontFamily());
    font.setPixelSize(int(kBubbleTextSize));
    font.setWeight(QFont::Light);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return font;
}

QColor onSurfaceVariant()
{
    const ColorScheme& colors = AppTheme::standard().colors;
    return colors.onSurfaceVariant.isValid() ? colors.onSurfaceVariant : colors.onSurface;
}

// The width of the name line and the bubble in a line `width` wide.
double textColumnOf(int width)
{
    // A row narrower than its insets and icon gives 0, not a negative width.
    return std::max(0.0, std::max(0.0, width - 2 * kInsetX) - kIconSize - kColumnGap);
}

// The width of the bubble's text.
double bubbleRoom(int width)
{
    // At least 1, so that wrapping gets a positive width even when the column has shrunk to
    // nothing.
    return std::max(1.0, textColumnOf(width) - 2 * kBubblePadX);
}

QString titleRun(const ChatLineModel& model)
{
    // The blank belongs to the title: without a title the name starts at the very edge. The layout
    // measures this same run, so its width matches what is painted.
    return model.title.isEmpty() ? QString() : isolated(model.title) + u' ';
}

// The face icon of a line that opens the sender's menu: a round press
// highlight over the icon.
class ChatFaceButton final : public KitButton {
public:
    ChatFaceButton(const KitServices& kit, const ChatLineModel& model, std::function<void()> onPressed,
                   QWidget* parent)
        : KitButton(kit, {}, model.name + u"の操作メニュー"_s, std::move(onPressed), 0, parent),
          m_color(model.iconColor), m_picture(kit.images.imageFor(kFaceIconCategory, model.iconId))
    {
        setObjectName(u"chat-character-menu-"_s + model.messageId);
        setToolTip({});
        setFixedSize(int(kIconSize), int(kIconSize));
    }

    // The look stays empty because paintButton draws the icon and its highlight itself.
    ImageButtonLook look() const override { return {}; }

protected:
    void updateTargets() override {}
    double focusRingRadius() const override { return kIconSize / 2; }
    QRectF focusRingRect() const override { return QRectF(rect()); }
    void paintButton(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        paintFaceIcon(painter, faceIconSquare(QSizeF(size()), kIconSize), m_color, m_picture);
        // A press outweighs hovering: the wash is 0.16 opaque while pressed and 0.08 while only
        // hovered.
        if (isPressed() || isHovered()) {
            QColor wash = AppTheme::standard().colors.onSurface;
            wash.setAlphaF(isPressed() ? 0.16f : 0.08f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(wash);
            painter.drawEllipse(QRectF(rect()).center(), kIconSize / 2, kIconSize / 2);
        }
    }

private:
    QColor m_color;
    QImage m_picture;
};

// The name line: the title, a blank and the name, shrunk as a whole when it
// is wider than its box.
class ChatNameLabel final : public QWidget {
public:
    // Takes the scale and the full width out of the layout by value, so the label does not hold on
    // to it.
    ChatNameLabel(const ChatLineModel& model, const ChatLineLayout& layout, QWidget* parent)
        : QWidget(parent), m_title(titleRun(model)), m_name(isolated(model.name)), m_own(model.isOwn),
          m_scale(layout.labelScale), m_fullWidth(layout.labelWidth)
    {
        setObjectName(u"chat-character-label-"_s + model.messageId);
        setAccessibleName(model.title.isEmpty() ? model.name : model.title + u' ' + model.name);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const TextStyle title = titleStyle();
        const TextStyle name = nameStyle();
        const QFontMetricsF titleMetrics(title.font());
        const QFontMetricsF nameMetrics(name.font());
        const double shownWidth = m_fullWidth * m_scale;
        // An own line ends at the right edge. A label of 200 unscaled in a box of 300 starts at
        // 100; one that had to be shrunk fills the box and starts at about 0.
        const double left = m_own ? width() - shownWidth : 0;
        painter.translate(left, 0);
        painter.scale(m_scale, m_scale);
        // The painter is already scaled, so the widget's height is divided by the scale to get the
        // box in text units. Title and name share one baseline, taken from the larger ascent, and
        // the taller of the two is centred.
        const double baseline = std::max(titleMetrics.ascent(), nameMetrics.ascent())
                                + (height() / m_scale - std::max(titleMetrics.height(), nameMetrics.height())) / 2;
        double x = 0;
        if (!m_title.isEmpty()) {
            painter.setFont(title.font());
            painter.setPen(title.color);
            painter.drawText(QPointF(x, baseline), m_title);
            x += titleMetrics.horizontalAdvance(m_title);
        }
        painter.setFont(name.font());
        painter.setPen(name.color.isValid() ? name.color : AppTheme::standard().colors.onSurface);
        painter.drawText(QPointF(x, baseline), m_name);
        // Records the width before scaling next to the width of the box.
        recordPaintedTexts(this, {{objectName(), m_title + m_name, m_fullWidth, double(width()), true}});
    }

private:
    QString m_title;
    QString m_name;
    bool m_own;
    double m_scale;
    double m_fullWidth;
};

// The bubble of a text line, painted from the line's layout and clipped to
// its box (stacked marks cannot reach other rows).
class ChatBubble final : public QWidget {
public:
    // Holds the measured text as well as the layout, because the layout's spans are only positions
    // in that text.
    ChatBubble(const ChatLineModel& model, std::shared_ptr<const ChatLineLayout> layout, QWidget* parent)
        : QWidget(parent), m_own(model.isOwn), m_layout(std::move(layout)), m_measured(model.measuredText)
    {
        setObjectName((m_own ? u"chat-own-message-bubble-"_s : u"chat-message-bubble-"_s) + model.messageId);
        setAccessibleName(model.text);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setClipRect(rect());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_own ? kOwnBubble : kOtherBubble);
        painter.drawRoundedRect(QRectF(rect()), kBubbleRadius, kBubbleRadius);
        painter.setPen(Qt::white);
        // A shaped text travels in the layout and is drawn as it is; without one, the measured
        // text is drawn line by line.
        if (m_layout->bubbleText)
            m_layout->bubbleText->draw(&painter, QPointF(kBubblePadX, kBubblePadY), {}, QRectF(event->rect()));
        else if (m_measured)
            paintLinesInSight(painter, event->rect());
    }

private:
    // A measured text is as tall as a city: only the lines the paint asks
    // for are made into strings and drawn.
    void paintLinesInSight(QPainter& painter, const QRect& asked) const
    {
        const ChatLineLayout& layout = *m_layout;
        const qsizetype count = layout.bubbleLines.size();
        // Needed before lineAt is used: an empty list would give clamp an upper bound below its
        // lower one, and a line height of 0 would divide by zero.
        if (count == 0 || layout.lineHeight <= 0)
            return;
        const auto lineAt = [&](double y) {
            return std::clamp(qsizetype(std::floor((y - kBubblePadY) / layout.lineHeight)), qsizetype(0), count - 1);
        };
        painter.setFont(bubbleFont());
        const QString& text = m_measured->text();
        // QRect::bottom() is the last row of pixels inside the area, so one more reaches its real
        // lower edge.
        for (qsizetype line = lineAt(asked.top()); line <= lineAt(asked.bottom() + 1); ++line) {
            const MeasuredParagraph::Span& span = layout.bubbleLines[line];
            const double baseline = kBubblePadY + double(line) * layout.lineHeight + layout.lineAscent;
            painter.drawText(QPointF(kBubblePadX, baseline), text.mid(span.start, span.end - span.start));
        }
    }


    bool m_own;
    std::shared_ptr<const ChatLineLayout> m_layout;
    std::shared_ptr<const MeasuredParagraph> m_measured;
};

} // namespace

QString chatLineName(const ChatMessageModel& message)
{
    QString name;
    // A profile name that is blank once trimmed counts as missing, and the message's display name
    // is used instead.
    if (message.characterProfile)
        name = message.characterProfile->name.trimmed();
    if (name.isEmpty())
        name = message.displayName;
    // The admin's name is shown as it stands; other names go through the display rule for
    // characters.
    return message.playerId == kAdminId ? name : characterNameForDisplay(name);
}

ChatLineModel ChatLineModel::from(const ChatMessageModel& message, bool isOwn, const GameImageSource& images)
{
    ChatLineModel model;
    model.messageId = message.messageId;
    model.name = chatLineName(message);
    model.title = message.characterProfile ? message.characterProfile->title.trimmed() : QString();
    // A message without an icon of its own shows the one named by its character image.
    model.iconId = message.iconImageId.isEmpty() ? message.characterImageId : message.iconImageId;
    model.iconColor = message.iconBackgroundColor.isEmpty() ? kNoIconColor
                                                            : characterIconColor(message.iconBackgroundColor);
    model.time = formatChatTime(message.occurredAt);
    model.isOwn = isOwn;
    // A line holds either a stamp or a text: for a stamp the text stays empty, so it is not
    // measured below either.
    model.stamp = chatStampFromMessageText(message.text);
    if (model.stamp)
        model.stampPicture = chatStampImage(images, model.stamp->id);
    else
        model.text = wrapChatText(chatDisplayText(message.text));
    // The limit is compared with the wrapped display text, not with the message as it was sent.
    if (model.text.size() > kShapedWhole)
        model.measuredText = std::make_shared<const MeasuredParagraph>(model.text, bubbleFont());
    return model;
}

ChatLineModel ChatLineModel::fromStart(const ChatMessageModel& message, bool isOwn, const GameImageSource& images)
{
    // About a screen and a half of the bubble's lines, not cut inside a
    // character.
    constexpr qsizetype kStart = 600;
    // If the 600th unit is the first half of a surrogate pair, the cut moves back to 599, so the
    // pair is left out whole.
    qsizetype cut = std::min(kStart, message.text.size());
    if (cut > 0 && cut < message.text.size() && message.text[cut - 1].isHighSurrogate())
        --cut;
    // Only the text is shortened. Id, sender and time stay those of the whole message, so the row
    // keeps its names and heading when the rest arrives.
    ChatMessageModel start = message;
    start.text = message.text.left(cut);
    return from(start, isOwn, images);
}

void ChatLineModel::takeText(const ChatLineModel& whole)
{
    // Takes over the text and its measures together, as the spans only fit the text they were made
    // from. Name, icon, time and stamp stay as they are. A layout made before this call still
    // describes the old text and has to be made again.
    text = whole.text;
    measuredText = whole.measuredText;
    measuredRoom = whole.measuredRoom;
    measuredLines = whole.measuredLines;
}

void layOutChatTextAside(QString messageText, int width, QObject* context, std::function<void(ChatLineModel text)> done)
{
    // What the pool's thread reads is its own: copies of the text and the
    // font, made here.
    QThreadPool::globalInstance()->start(
        [messageText = std::move(messageText), font = bubbleFont(), room = bubbleRoom(width), context,
         done = std::move(done)]() mutable {
            // Only the fields that takeText copies are filled in; the others keep their defaults,
            // so this model is not a row of its own.
            ChatLineModel laid;
            laid.text = wrapChatText(chatDisplayText(messageText));
            auto measured = std::make_shared<const MeasuredParagraph>(laid.text, font);
            // The room is kept with the spans so that layoutChatLine can tell whether they fit its
            // width.
            laid.measuredRoom = room;
            laid.measuredLines = measured->spans(room);
            // Moved only after the spans have been worked out through it.
            laid.measuredText = std::move(measured);
            // The call is queued to the context's thread, so done runs there and not on the pool's
            // thread.
            QMetaObject::invokeMethod(
                context, [done = std::move(done), laid = std::move(laid)] { done(laid); }, Qt::QueuedConnection);
        });
}

std::shared_ptr<const ChatLineLayout> layoutChatLine(const ChatLineModel& model, int width)
{
    auto layout = std::make_shared<ChatLineLayout>();
    layout->width = width;
    const double inner = std::max(0.0, width - 2 * kInsetX);
    const double textColumn = textColumnOf(width);
    const double timeHeight = std::ceil(QFontMetricsF(timeFont()).height());
    // Own lines are the mirror image of the others: the icon stands at the right inset and the
    // text column starts at the left one.
    const double iconLeft = model.isOwn ? kInsetX + inner - kIconSize : kInsetX;
    const double textLeft = model.isOwn ? kInsetX : kInsetX + kIconSize + kColumnGap;
    layout->icon = QRectF(iconLeft, kInsetY + kIconTop, kIconSize, kIconSize);
    layout->time = QRectF(iconLeft, layout->icon.bottom() + kGap, kIconSize, timeHeight);

    const QFontMetricsF titleMetrics(titleStyle().font());
    const QFontMetricsF nameMetrics(nameStyle().font());
    const QString title = titleRun(model);
    layout->labelWidth = (title.isEmpty() ? 0 : titleMetrics.horizontalAdvance(title))
                         + nameMetrics.horizontalAdvance(isolated(model.name));
    // A label 500 wide in a column of 400 is drawn at 0.8; a narrower one is never enlarged.
    layout->labelScale = layout->labelWidth > textColumn && layout->labelWidth > 0 ? textColumn / layout->labelWidth
                                                                                   : 1.0;
    // The height is that of the unscaled fonts, so a long name shrinks inside its box without
    // changing the height of the row.
    const double labelHeight = std::ceil(std::max(titleMetrics.height(), nameMetrics.height()));
    layout->label = QRectF(textLeft, kInsetY, textColumn, labelHeight);

    QSizeF body;
    if (model.stamp) {
        // The box keeps the full stamp height even when a narrow column shrinks the artwork, which
        // is then centred in it.
        body = QSizeF(std::min(kStampBoxWidth, textColumn), kStampHeight);
        QSizeF artwork = chatStampArtworkSize(model.stampPicture, kStampHeight);
        // Only artwork that is too wide is scaled, and it keeps its proportions: 200 × 100 in a
        // box 120 wide and 100 high becomes 120 × 60.
        if (artwork.width() > body.width())
            artwork.scale(body, Qt::KeepAspectRatio);
        const double artLeft = model.isOwn ? body.width() - artwork.width() : 0;
        layout->stampArtwork = QRectF(QPointF(artLeft, (body.height() - artwork.height()) / 2), artwork);
    } else if (model.measuredText) {
        // Wrapped from its measure, left to right as below: laying a text of
        // megabytes out whole held the window for seconds, at every width.
        const QFontMetricsF metrics(bubbleFont());
        const double room = bubbleRoom(width);
        // Both rooms come from bubbleRoom, so the same row width compares exactly equal and the
        // finished spans are reused. At another width they are worked out afresh from the measure.
        layout->bubbleLines = room == model.measuredRoom ? model.measuredLines : model.measuredText->spans(room);
        layout->lineHeight = metrics.height();
        layout->lineAscent = metrics.ascent();
        double textWidth = 0;
        // as_const keeps the loop from detaching the list, which may share its data with the
        // model.
        for (const MeasuredParagraph::Span& line : std::as_const(layout->bubbleLines))
            textWidth = std::max(textWidth, line.width);
        const double textHeight = layout->lineHeight * double(layout->bubbleLines.size());
        // The bubble is as wide as its widest line plus the padding on both sides, but no wider
        // than the column.
        body = QSizeF(std::min(textColumn, std::ceil(textWidth) + 2 * kBubblePadX),
                      std::ceil(textHeight) + 2 * kBubblePadY);
    } else {
        // Laid out left to right whatever the text holds: the grid's breaks
        // come first, the bubble's width only where a font draws wider.
        QString shown = model.text;
        // QTextLayout breaks a line at the separator character and not at a newline. One character
        // replaces one, so positions in the text do not move.
        shown.replace(u'\n', QChar::LineSeparator);
        auto text = std::make_shared<QTextLayout>(shown, bubbleFont());
        QTextOption option(Qt::AlignLeft);
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        text->setTextOption(option);
        // The layout outlives this function and is painted again and again, so its shaped glyphs
        // are kept after endLayout.
        text->setCacheEnabled(true);
        const double room = bubbleRoom(width);
        double textWidth = 0;
        double y = 0;
        text->beginLayout();
        // createLine returns an invalid line once the text is used up. The width has to be set
        // before height and natural width are read, as it decides what falls on the line.
        for (QTextLine line = text->createLine(); line.isValid(); line = text->createLine()) {
            line.setLineWidth(room);
            line.setPosition(QPointF(0, y));
            y += line.height();
            textWidth = std::max(textWidth, line.naturalTextWidth());
        }
        text->endLayout();
        body = QSizeF(std::min(textColumn, std::ceil(textWidth) + 2 * kBubblePadX), std::ceil(y) + 2 * kBubblePadY);
        layout->bubbleText = std::move(text);
    }
    // An own bubble ends at the right edge of the text column, next to the icon, however narrow it
    // is.
    const double bodyLeft = model.isOwn ? textLeft + textColumn - body.width() : textLeft;
    layout->body = QRectF(QPointF(bodyLeft, layout->label.bottom() + kGap), body);

    const double iconColumnBottom = layout->time.bottom();
    // The taller column decides: a one-line bubble still leaves room for the icon and the time
    // under it.
    layout->height = int(std::ceil(std::max(iconColumnBottom, layout->body.bottom()) + kInsetY));
    return layout;
}

// For a layout made beforehand: it must come from this same model, as the children take their
// content from the one and their boxes from the other.
ChatLine::ChatLine(const KitServices& kit, ChatLineModel model, std::shared_ptr<const ChatLineLayout> layout,
                   std::function<void()> onOpenCharacterMenu, QWidget* parent)
    : QWidget(parent), m_model(std::move(model)), m_layout(std::move(layout))
{
    build(kit, std::move(onOpenCharacterMenu));
}

// Lays the line out itself. The layout is made from m_model, so that member has to be initialised
// before m_layout.
ChatLine::ChatLine(const KitServices& kit, const ChatMessageModel& message, bool isOwnMessage,
                   std::function<void()> onOpenCharacterMenu, int width, QWidget* parent)
    : QWidget(parent), m_model(ChatLineModel::from(message, isOwnMessage, kit.images)),
      m_layout(layoutChatLine(m_model, width))
{
    build(kit, std::move(onOpenCharacterMenu));
}

void ChatLine::build(const KitServices& kit, std::function<void()> onOpenCharacterMenu)
{
    setObjectName(u"chat-line-"_s + m_model.messageId);
    resize(m_layout->width, m_layout->height);
    // Rounds a fractional box outwards to whole pixels, so nothing is cut off: 10.4 to 20.2
    // becomes 10 to 21.
    const auto place = [](QWidget* widget, const QRectF& box) { widget->setGeometry(box.toAlignedRect()); };

    // Only a line with a menu action gets a button; otherwise the same box holds a plain icon.
    if (onOpenCharacterMenu) {
        place(new ChatFaceButton(kit, m_model, std::move(onOpenCharacterMenu), this), m_layout->icon);
    } else {
        auto* icon = new CharacterFaceIcon(m_model.iconId, kIconSize, m_model.iconColor, kit.images, std::nullopt, this);
        place(icon, m_layout->icon);
    }

    TextStyle timeStyle = sizedTextStyle(TextRole::bodySmall, kTimeSize);
    timeStyle.color = onSurfaceVariant();
    auto* time = new OneLineText(m_model.time, timeStyle, false, this);
    time->setObjectName(u"chat-message-time-"_s + m_model.messageId);
    time->setAlignment(Qt::AlignCenter);
    place(time, m_layout->time);

    place(new ChatNameLabel(m_model, *m_layout, this), m_layout->label);

    if (m_model.stamp) {
        auto* box = new QWidget(this);
        box->setObjectName(u"chat-stamp-image-"_s + m_model.messageId);
        box->setAccessibleName(m_model.stamp->label);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        place(box, m_layout->body);
        // The artwork is a child of the box, so its rectangle is counted from the corner of the
        // body and not from that of the row.
        auto* artwork = new ChatStampArtwork(kit.images, *m_model.stamp, m_layout->stampArtwork.height(), box);
        place(artwork, m_layout->stampArtwork);
    } else {
        place(new ChatBubble(m_model, m_layout, this), m_layout->body);
    }
}

} // namespace ov
