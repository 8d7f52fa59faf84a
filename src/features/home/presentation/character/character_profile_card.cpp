/*
 * Lays out a character's card in two columns and gives its owner a comment field that cannot grow
 * past its limit. The card builds both columns from its stored profile on construction, then sets
 * their geometry by hand on a resize or a new profile, as it has no layout of its own. A new
 * profile rebuilds just what it changes, so that an open editor keeps its text. In the field, a
 * change of text runs the limit first and the counter second, so the count shown is that of the
 * kept text. The save button reads the field and hands the text to the callbacks given by the
 * owner.
 */
#include "features/home/presentation/character/character_profile_card.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/decorated_text_field.h"
#include "core/text/unicode_text.h"
#include "features/game/presentation/character_icon_colors.h"
#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/status_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kSaveImage = u"assets/images/actions/characterImage.png"_s;
// Serves twice: as the editor's hint while it is empty, and as the text of a read-only card
// without a comment.
const QString kNoComment = u"コメントはありません"_s;
// Shared by the column's heading, the editor and the read-only text, which keeps the three at one
// size.
constexpr double kCommentSize = 24;
constexpr int kPortraitInset = 40;
// Height over width: a portrait 220 wide may be 297 tall, one 300 wide 405 tall.
constexpr double kPortraitAspect = 1.35;
constexpr int kFieldPadding = 12;

} // namespace

ProfileCommentField::ProfileCommentField(const QString& text, QWidget* parent)
    : QWidget(parent), m_editor(new QPlainTextEdit), m_counter(new QLabel)
{
    setObjectName(u"chat-character-comment-field"_s);
    auto* layout = new QVBoxLayout(this);
    // The outline is painted by this widget and not by the editor, so these margins are what keeps
    // the text off the line.
    layout->setContentsMargins(kFieldPadding, kFieldPadding, kFieldPadding, 4);
    layout->setSpacing(4);
    m_editor->setObjectName(u"chat-character-comment-field-input"_s);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setPlaceholderText(kNoComment);
    m_editor->setFont(sizedTextStyle(TextRole::bodySmall, kCommentSize).font());
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setAutoFillBackground(false);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the save button, as in any desktop form; a tab
    // character is nothing a comment needs.
    m_editor->setTabChangesFocus(true);
    // Focus goes to the editor, while the outline that shows it belongs to this widget; without
    // the filter the outline would not be repainted when focus comes or goes.
    m_editor->installEventFilter(this);
    layout->addWidget(m_editor, 1);
    m_counter->setObjectName(u"chat-character-comment-counter"_s);
    m_counter->setTextFormat(Qt::PlainText);
    m_counter->setAlignment(Qt::AlignRight);
    m_counter->setFont(sizedTextStyle(TextRole::bodySmall, 16).font());
    layout->addWidget(m_counter);
    // Runs before the connection below exists, so setText has to apply the limit and fill the
    // counter itself.
    setText(text);
    // The limit must come before the counter, or the counter would briefly show a number above the
    // maximum.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        enforceLimit();
        updateCounter();
    });
}

QString ProfileCommentField::text() const
{
    return m_editor->toPlainText();
}

void ProfileCommentField::setText(const QString& text)
{
    // A text from the server may run far past the limit; the editor would
    // lay it all out and measure the caret across it, only for the limit to
    // cut it away. It takes in no more than it could keep: twice the limit,
    // as the document makes one character of a CR LF pair, and the limit
    // cuts the rest as before.
    m_editor->setPlainText(leftCodePoints(text, 2 * qsizetype(kMaxLength)));
    // setPlainText leaves the caret at the start. It is moved before the limit runs, because the
    // limit carries over the caret position it finds.
    m_editor->moveCursor(QTextCursor::End);
    enforceLimit();
    updateCounter();
}

void ProfileCommentField::enforceLimit()
{
    // The text holds only committed characters: an input method's
    // composition is counted once it is committed.
    const QString current = m_editor->toPlainText();
    // The length is counted in code points, not in UTF-16 units: 200 emoji of two units each are
    // 400 units long and still fit. The flag stops the recursion, as the setPlainText below emits
    // textChanged and so leads back here.
    if (m_limiting || codePointCount(current) <= kMaxLength)
        return;
    m_limiting = true;
    // setPlainText resets the caret, so its position has to be read first and put back afterwards.
    QTextCursor cursor = m_editor->textCursor();
    int position = cursor.position();
    const QString kept = DecoratedTextField::filtered(current, position, {}, kMaxLength);
    m_editor->setPlainText(kept);
    cursor = m_editor->textCursor();
    // Caret positions count UTF-16 units, as does size(). The clamp keeps the caret inside the
    // shortened text: position 210 with 200 units kept becomes 200. A position past the end would
    // be refused by QTextCursor.
    cursor.setPosition(std::clamp(position, 0, int(kept.size())));
    m_editor->setTextCursor(cursor);
    m_limiting = false;
}

void ProfileCommentField::updateCounter()
{
    m_counter->setText(QString::number(codePointCount(m_editor->toPlainText())) + u"/"_s
                       + QString::number(kMaxLength));
}

bool ProfileCommentField::eventFilter(QObject* watched, QEvent* event)
{
    // update() only schedules the painting, so by the time paintEvent asks for the focus the
    // editor has already taken or lost it.
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The event is passed on and not swallowed, since the editor needs it to start or stop its
    // caret.
    return QWidget::eventFilter(watched, event);
}

void ProfileCommentField::paintEvent(QPaintEvent*)
{
    const ColorScheme& colors = AppTheme::standard().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_editor->hasFocus();
    painter.setPen(QPen(focused ? colors.primary : colors.outline, focused ? 2 : 1));
    painter.setBrush(Qt::NoBrush);
    QRectF box(rect());
    // The outline ends 2 above the counter, which therefore stands below the box and not in it.
    box.setBottom(m_counter->geometry().top() - 2);
    // A pen 2 wide reaches 1 to each side of its path; the inset of 1 keeps the focused outline
    // from being cut off at the widget's edge.
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 8, 8);
}

CharacterProfileCard::CharacterProfileCard(const KitServices& kit, ChatCharacterProfileModel profile, bool editable,
                                           std::function<void(const QString&)> onSaveComment, bool large,
                                           std::function<void()> onSaved, QWidget* parent)
    : QWidget(parent), m_kit(kit), m_profile(std::move(profile)), m_editable(editable),
      m_onSaveComment(std::move(onSaveComment)), m_large(large), m_onSaved(std::move(onSaved))
{
    buildLeftColumn();
    buildCommentColumn();
}

// Five ninths of the width without the gap, less 20. A card 916 wide gives 900 * 5 / 9 - 20 = 480,
// which leaves 420 for the comment. A card 40 wide would come to about -7 and gets 0.
int CharacterProfileCard::leftColumnWidth(int cardWidth)
{
    const double share = std::max(0, cardWidth - kColumnGap) * 5.0 / 9.0 - 20;
    return std::max(0, int(share));
}

void CharacterProfileCard::setProfile(const ChatCharacterProfileModel& profile)
{
    // A copy, because m_profile is overwritten before the comparisons below.
    const ChatCharacterProfileModel previous = m_profile;
    const QString& previousComment = previous.comment;
    m_profile = profile;
    // These are the fields buildLeftColumn draws. One that is added there must be added here too,
    // or a change in it alone would not reach the screen.
    const bool sameLeft = previous.name == profile.name && previous.title == profile.title
                          && previous.currentLocationName == profile.currentLocationName
                          && previous.iconImageId == profile.iconImageId
                          && previous.iconBackgroundColor == profile.iconBackgroundColor
                          && previous.characterImageId == profile.characterImageId;
    if (!sameLeft) {
        delete m_left;
        buildLeftColumn();
    }
    // Set on an editable card only. The second comparison skips a comment the field already holds,
    // such as the player's own text coming back after a save, so the caret is not thrown to the
    // end.
    if (m_commentField) {
        // The player's typing stays unless the saved comment itself changed.
        if (profile.comment != previousComment && m_commentField->text() != profile.comment)
            m_commentField->setText(profile.comment);
    } else if (profile.comment != previousComment) {
        // Deleting the column here cannot leave m_commentField dangling: this branch runs only
        // while that pointer is null.
        delete m_comment;
        buildCommentColumn();
    }
    // A rebuilt column has no geometry yet, and a new profile brings no resize event to place it.
    placeColumns();
}

void CharacterProfileCard::buildLeftColumn()
{
    m_left = new QWidget(this);
    m_left->setObjectName(u"chat-character-profile-left-column"_s);
    auto* layout = new QVBoxLayout(m_left);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    CharacterIdentityContent identity;
    identity.name = m_profile.name;
    identity.title = m_profile.title;
    identity.currentLocationName = m_profile.currentLocationName;
    identity.iconImageId = m_profile.iconImageId;
    // A profile without a background colour falls back to this dark one before the text is turned
    // into a colour.
    identity.iconBackgroundColor = characterIconColor(
        m_profile.iconBackgroundColor.isEmpty() ? u"#263238"_s : m_profile.iconBackgroundColor);
    identity.iconSize = 82;
    identity.iconKey = u"chat-character-profile-icon"_s;
    identity.locationKey = u"chat-character-profile-current-location"_s;
    identity.titleStyle = characterTitleTextStyle();
    identity.titleStyle.pixelSize = 20;
    identity.nameStyle = sizedTextStyle(TextRole::titleMedium, 24);
    identity.locationStyle = m_large ? sizedTextStyle(TextRole::bodySmall, 18)
                                     : AppTheme::standard().textStyle(TextRole::bodySmall);
    identity.locationLabel = u"現在地"_s;
    identity.disconnectedLabel = u"未接続"_s;
    identity.locationMaxLines = 1;
    identity.locationOverflow = TextOverflow::ellipsis;
    identity.iconGap = 12;
    layout->addWidget(new CharacterIdentity(identity, m_kit.images));
    layout->addSpacing(16);

    const double width = portraitWidth(m_large);
    auto* padding = new QWidget;
    padding->setObjectName(u"chat-character-profile-image-padding"_s);
    auto* paddingLayout = new QHBoxLayout(padding);
    paddingLayout->setContentsMargins(kPortraitInset, 0, 0, 0);
    paddingLayout->setSpacing(0);
    auto* portrait = new CharacterImageView(m_profile.characterImageId, m_kit.images, BoxFit::contain,
                                            Qt::AlignBottom | Qt::AlignHCenter);
    portrait->setObjectName(u"chat-character-profile-character-image"_s);
    // An upper bound and not a fixed size, so the portrait shrinks with a narrow or low column;
    // BoxFit::contain is asked for to fit the picture in what is left.
    portrait->setMaximumSize(int(width), int(width * kPortraitAspect));
    portrait->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    paddingLayout->addWidget(portrait, 0, Qt::AlignLeft | Qt::AlignTop);
    paddingLayout->addStretch(1);
    layout->addWidget(padding, 1);
    // A child created after its parent was shown stays hidden until told otherwise, which is the
    // case when setProfile rebuilds the column.
    m_left->show();
}

void CharacterProfileCard::buildCommentColumn()
{
    m_comment = new QWidget(this);
    m_comment->setObjectName(u"chat-character-profile-comment-column"_s);
    auto* layout = new QVBoxLayout(m_comment);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    TextStyle heading = sizedTextStyle(TextRole::bodySmall, kCommentSize);
    heading.weight = QFont::Bold;
    auto* title = new QLabel(u"コメント"_s);
    title->setTextFormat(Qt::PlainText);
    title->setFont(heading.font());
    layout->addWidget(title);
    layout->addSpacing(6);
    if (m_editable) {
        m_commentField = new ProfileCommentField(m_profile.comment);
        layout->addWidget(m_commentField, 1);
        layout->addSpacing(12);
        RichImageButton::Options options;
        options.emphasized = true;
        auto* save = new RichImageButton(
            m_kit, kSaveImage, options, u"コメントを保存"_s,
            [this] {
                // Sent as typed: the save action trims and checks it.
                const QString text = m_commentField ? m_commentField->text() : QString();
                // Copied before the save runs: should the save callback destroy this card, the
                // local copy can still be called, and no member is read after that point. It is
                // called as soon as the save callback returns, without waiting for any outcome.
                const std::function<void()> onSaved = m_onSaved;
                if (m_onSaveComment)
                    m_onSaveComment(text);
                if (onSaved)
                    onSaved();
            },
            u"chat-character-comment-save"_s);
        layout->addWidget(save, 0, Qt::AlignRight);
    } else {
        const bool empty = m_profile.comment.isEmpty();
        auto* text = new PlainTextBlock(empty ? kNoComment : m_profile.comment,
                                        sizedTextStyle(TextRole::bodySmall, kCommentSize));
        text->setObjectName(u"chat-character-profile-comment"_s);
        layout->addWidget(text, 0, Qt::AlignLeft | Qt::AlignTop);
        layout->addStretch(1);
    }
    m_comment->show();
}

void CharacterProfileCard::placeColumns()
{
    const int left = leftColumnWidth(width());
    m_left->setGeometry(0, 0, left, height());
    // The clamp matters on a card narrower than the gap: at a width of 10 the left column is 0 and
    // the rest would be -6.
    m_comment->setGeometry(left + kColumnGap, 0, std::max(0, width() - left - kColumnGap), height());
}

void CharacterProfileCard::resizeEvent(QResizeEvent*)
{
    placeColumns();
}

} // namespace ov
