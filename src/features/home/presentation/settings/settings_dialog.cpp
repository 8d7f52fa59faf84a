/*
 * Builds the widgets of the settings dialog and of the licences dialog. settingsDialogModel()
 * joins the values fixed at opening with the client's current unread flags, and
 * SettingsDialog::build() lays that model out inside a frame. Later models go through
 * SettingsDialog::update(), which finds the content in the shown frame and changes the unread
 * badges in place. Clicks and volume changes leave through the callbacks in SettingsDialogActions.
 */
#include "features/home/presentation/settings/settings_dialog.h"

#include "core/presentation/app_theme.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/settings/selectable_text_block.h"
#include "features/home/presentation/settings/settings_texts.h"
#include "features/home/presentation/settings/volume_setting.h"
#include "features/home/presentation/unread_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kColumnGap = 24;
constexpr int kBlockGap = 8;
constexpr int kButtonGap = 12;
// The 24 icon plus the 8 gap of settingsBlockHeading(), so the login id starts under the heading's
// label; change them together.
constexpr int kLoginIdIndent = 32;
constexpr double kDialogMaxWidth = 1088;
const QString kSettingsIcon = u"assets/images/actions/settings.png"_s;

// The button's handler keeps its own copy of `action`, so the caller's SettingsDialogActions need
// not outlive the dialog. The check at click time matters because calling an empty std::function
// throws: a button without an action is shown and does nothing.
RichImageButton* columnButton(const KitServices& kit, const QString& image, const QString& label, const QString& key,
                              const std::function<void()>& action)
{
    auto* button = new RichImageButton(kit, u"assets/images/actions/"_s + image, {}, label,
                                       [action] {
                                           if (action)
                                               action();
                                       },
                                       key);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

QWidget* loginIdBlock(const KitServices& kit, const QString& loginId)
{
    const TextStyle body = AppTheme::standard().textStyle(TextRole::bodyMedium);
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(settingsBlockHeading(kit, u"ログインID"_s, body));
    auto* value = new SelectableTextBlock(loginId, body);
    value->setObjectName(u"settings-login-id-value"_s);
    auto* indented = new QHBoxLayout;
    indented->setContentsMargins(kLoginIdIndent, 0, 0, 0);
    indented->addWidget(value);
    column->addLayout(indented);
    return block;
}

// One font and its licence, in an outlined box.
class LicenseEntry final : public QWidget {
public:
    LicenseEntry(const QString& name, const QString& license, const QString& key)
    {
        setObjectName(key);
        const AppTheme& theme = AppTheme::standard();
        // The theme may hold an invalid QColor as its outline; onSurface stands in then.
        m_border = theme.colors.outline.isValid() ? theme.colors.outline : theme.colors.onSurface;
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(kInset, kInset, kInset, kInset);
        column->setSpacing(4);
        TextStyle nameStyle = theme.textStyle(TextRole::bodyMedium);
        nameStyle.pixelSize = 22;
        nameStyle.weight = QFont::Bold;
        TextStyle licenseStyle = theme.textStyle(TextRole::bodySmall);
        licenseStyle.pixelSize = 20;
        column->addWidget(styledLabel(name, nameStyle, {}, true));
        column->addWidget(styledLabel(license, licenseStyle, {}, true));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_border, 1));
        painter.setBrush(Qt::NoBrush);
        // A pen 1 wide is centred on its path, so on the bare rect half of it would fall outside
        // the widget. Moved in by 0.5, the path of a widget 100 wide runs from 0.5 to 99.5 and the
        // line fills exactly the outermost pixels.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }

private:
    static constexpr int kInset = 12;
    static constexpr double kRadius = 8;
    QColor m_border;
};

} // namespace

// Login id and volumes are copied from `state`, not read from the client, so two models made from
// the same `state` can differ only in the unread flags.
SettingsDialogModel settingsDialogModel(const GameClient& client, const SettingsDialogState& state)
{
    SettingsDialogModel model;
    model.loginId = state.loginId;
    model.musicVolume = state.musicVolume;
    model.effectsVolume = state.effectsVolume;
    model.unreadAnnouncements = client.hasUnreadAnnouncements();
    model.unreadReports = client.hasUnreadReportMessages();
    model.unreadContactInquiries = client.hasUnreadContactInquiryMessages();
    return model;
}

// setModel() has to run last, because the badges need the three button pointers set further up.
// Login id and volumes are read only here.
SettingsDialogContent::SettingsDialogContent(const KitServices& kit, const SettingsDialogModel& model,
                                             const SettingsDialogActions& actions, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"settings-dialog-content"_s);
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(kColumnGap);

    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    // The layout's own spacing is 0 and each block brings 8 above and 8 below, so two neighbours
    // stand 16 apart.
    const auto block = [left](QWidget* widget) {
        left->addSpacing(kBlockGap);
        left->addWidget(widget);
        left->addSpacing(kBlockGap);
    };
    if (!model.loginId.isEmpty())
        block(loginIdBlock(kit, model.loginId));
    m_music = new VolumeSetting(kit, u"BGM音量"_s, model.musicVolume,
                                {u"settings-bgm-volume-value"_s, u"settings-bgm-volume-slider"_s},
                                actions.applyMusicVolume, actions.saveMusicVolume);
    block(m_music);
    m_effects = new VolumeSetting(kit, u"効果音音量"_s, model.effectsVolume,
                                  {u"settings-sound-effects-volume-value"_s, u"settings-sound-effects-volume-slider"_s},
                                  actions.applyEffectsVolume, actions.saveEffectsVolume);
    block(m_effects);
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    // Returns the button so that the three with unread badges can be kept in members; the others
    // drop the result. The gap of 12 comes before each button, the first included.
    const auto button = [&](const QString& image, const QString& label, const QString& key,
                            const std::function<void()>& action) {
        RichImageButton* made = columnButton(kit, image, label, key, action);
        right->addSpacing(kButtonGap);
        right->addWidget(made);
        return made;
    };
    m_announcements =
        button(u"announcement.png"_s, u"お知らせ"_s, u"settings-announcement-button"_s, actions.showAnnouncements);
    m_reports = button(u"chat.png"_s, u"通報"_s, u"settings-report-button"_s, actions.showReports);
    m_contactInquiries = button(u"chat.png"_s, u"お問い合わせ"_s, u"settings-contact-inquiries-button"_s,
                                actions.showContactInquiries);
    button(u"settings.png"_s, u"メールアドレス変更"_s, u"settings-email-address-change-button"_s,
           actions.changeEmailAddress);
    button(u"settings.png"_s, u"パスワード変更"_s, u"settings-password-change-button"_s, actions.changePassword);
    button(u"characterImage.png"_s, u"キャラクター選択"_s, u"settings-character-select-button"_s,
           actions.openCharacterSelect);
    button(u"logout.png"_s, u"ログアウト"_s, u"settings-logout-button"_s, actions.logout);
    button(u"settings.png"_s, u"ライセンス"_s, u"settings-license-button"_s, actions.showLicenses);
    right->addStretch(1);

    // Joining the columns to the widget's layout is what gives the blocks and buttons added above
    // their parent. Equal stretch shares the width: at 1040, less the gap of 24, each column gets
    // 508.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    // At most this wide: the frame's scroll lane may leave a little less.
    setMaximumWidth(kWidth);
    setModel(model);
}

// The login id and the volumes in `model` are ignored on purpose of the player's sliders: setting
// them here would move a handle during a drag.
void SettingsDialogContent::setModel(const SettingsDialogModel& model)
{
    UnreadBadge::sync(m_announcements, model.unreadAnnouncements, u"settings-announcement-unread-badge"_s);
    UnreadBadge::sync(m_reports, model.unreadReports, u"settings-report-unread-badge"_s);
    UnreadBadge::sync(m_contactInquiries, model.unreadContactInquiries,
                      u"settings-contact-inquiries-unread-badge"_s);
}

QSize SettingsDialogContent::sizeHint() const
{
    return {kWidth, heightForWidth(kWidth)};
}

// hasHeightForWidth() promises an answer, but a layout in which no item's height depends on its
// width returns -1. The layout's size hint is used then, so that -1 is not passed on as a height.
int SettingsDialogContent::heightForWidth(int width) const
{
    return layout()->heightForWidth(width) > 0 ? layout()->heightForWidth(width) : layout()->sizeHint().height();
}

SettingsDialog::SettingsDialog(const KitServices& kit, SettingsDialogModel model, SettingsDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

FramedDialog* SettingsDialog::build() const
{
    auto* content = new SettingsDialogContent(m_kit, m_model, m_actions);
    FramedDialogOptions frame;
    frame.maxWidth = kDialogMaxWidth;
    frame.scrollable = true;
    frame.key = u"settings-dialog"_s;
    return new FramedDialog(m_kit, new DialogHeading(m_kit, u"設定"_s, kSettingsIcon), content,
                            {dialogCloseButton(m_kit)}, frame);
}

// Static because build() keeps no pointer to what it made, and the SettingsDialog may be gone by
// now. A null `shown`, or one without this content, is left alone. The typed search relies on
// Q_OBJECT in SettingsDialogContent.
void SettingsDialog::update(QWidget* shown, const SettingsDialogModel& model)
{
    if (auto* content = shown ? shown->findChild<SettingsDialogContent*>() : nullptr)
        content->setModel(model);
}

// The first entry is fixed; the second depends on an exact, case-sensitive match of
// `chatFontFamily`. "Sarasa Mono J" lists the Sarasa font, and any other string lists the Noto
// one.
FramedDialog* buildLicensesDialog(const KitServices& kit, const QString& chatFontFamily)
{
    // The chat font named is the one chat is drawn in: without the shipped
    // file the client falls back to a system family.
    const bool shipped = chatFontFamily == u"Sarasa Mono J"_s;
    const QString license = u"SIL Open Font License 1.1"_s;
    auto* content = new QWidget;
    content->setMaximumWidth(640);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(styledLabel(u"このアプリで使用しているフォントとライセンスです。"_s,
                                    AppTheme::standard().textStyle(TextRole::bodyMedium), {}, true));
    column->addSpacing(16);
    column->addWidget(new LicenseEntry(u"Klee One"_s, license, u"license-entry-klee-one"_s));
    column->addSpacing(12);
    // The key is the same for both names, so a lookup by object name finds this entry whichever
    // font is listed.
    column->addWidget(new LicenseEntry(shipped ? u"Sarasa Gothic Mono J ExtraLight"_s : u"Noto Sans Mono CJK JP"_s,
                                   license, u"license-entry-sarasa-mono-j"_s));

    FramedDialogOptions frame;
    frame.scrollable = true;
    frame.key = u"licenses-dialog"_s;
    return new FramedDialog(kit, new DialogHeading(kit, u"ライセンス"_s, kSettingsIcon), content,
                            {dialogCloseButton(kit)}, frame);
}

} // namespace ov
